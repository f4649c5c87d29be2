#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "game/characters/Unit.h"

class Level;

/// A humanoid taking part in a match: the user's player (`isSelf`), steered by the joystick,
/// or an AI player that runs ahead and turns away from what it met. Movement and turning are
/// in Player.cpp, the bone's passage in PlayerThrow.cpp, contacts, falls and the catch in
/// PlayerHits.cpp.
class Player : public Unit {
 public:
  // Designer fields.
  bool isSelf = false;
  float speed = 8.0f;  ///< [Units: m/s]
  float radius = 10.0f;
  /// Holder sign; its descendant "sight" (with "red" and "green") is the user's aiming sight.
  engine::Ref<engine::GameObject> signTrans;
  engine::Ref<engine::GameObject> markTrans;     ///< target mark
  engine::Ref<engine::GameObject> redMarkTrans;  ///< chase mark
  engine::Ref<engine::GameObject> boneTrans;     ///< the bone in the hand
  engine::Ref<engine::GameObject> followTrans;   ///< what the camera follows
  engine::Ref<engine::BehaviourPuppet> puppet;
  AILevel aiLevel = AILevel::C;
  engine::Color color = engine::Color::White();  ///< tint of the figure and its off-screen arrow
  /// Outline of the user's own figure, so it stands apart from the others' dark ones.
  engine::Color selfOutline = engine::Color::White();

  // Match state.
  engine::Ref<Level> level;
  bool isFarDog = false;
  bool isFarWall = false;
  bool isFarObstacle = false;
  bool canRotate = true;
  bool isBoneHolder = false;
  engine::Ref<engine::Image> titleImage;
  engine::Ref<Player> throwPlayer;
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::NavMeshObstacle> navMeshObstacle;
  engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;
  engine::Vec3 direction;
  float toAngleY = 0.0f;
  engine::Ref<engine::Image> arrowImage;
  // The marker's bone and target-ring children, found once when the marker is given.
  engine::Ref<engine::GameObject> arrowBone;
  engine::Ref<engine::GameObject> arrowTarget;
  engine::RoutineHandle delayRatateAngle;
  /// Shortest and longest wait before an AI player's next random turn, per AILevel. [s]
  std::array<std::array<float, 2>, 4> moveDelayList{
      {{0.3f, 0.7f}, {0.5f, 1.0f}, {0.8f, 1.2f}, {1.0f, 1.5f}}};
  /// The last wall or obstacle the AI player met.
  engine::Ref<engine::GameObject> obstacle;
  engine::RoutineHandle delayThrow;
  /// Bounds of the wait from getting the bone to choosing a target, per AILevel; the wait
  /// used is the drawn value minus 0.2. [s]
  std::array<std::array<float, 2>, 4> delayList{
      {{0.2f, 0.6f}, {0.5f, 0.9f}, {0.8f, 1.3f}, {1.2f, 1.8f}}};
  /// Weights in percent of throwing to the user's player, ahead of the dog, ahead of oneself.
  std::array<std::array<int, 3>, 4> randomList{
      {{40, 30, 30}, {40, 30, 30}, {30, 30, 40}, {30, 30, 40}}};

  // Derived properties.
  void SetIsObstacle(bool on);
  bool isHolder() const { return isBoneHolder; }
  void SetIsHolder(bool holder) { isBoneHolder = holder; }
  bool isDead() const { return unitState == UnitState::End || unitState == UnitState::Win; }
  bool canMove() const { return unitState == UnitState::Run; }
  bool canThrow() const;

  // Hooks.
  void Init() override;
  void Start() override;
  void AddListener() override;
  void RemoveListener() override;
  void OnGameStart(EventArgs& evt) override;
  void Update() override;
  void Move() override;
  void OnWin() override;
  void OnFail() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view message) override;

  // Movement and turning.
  void OnRun();
  void OnIdle();
  void OnTouchStart();
  void SetJoystick(EventArgs& evt);
  void SetBoundArrow(engine::Image* arrow);
  void CheckBound();
  void SetLevelConfig(Level* lvl);
  void CheckWithPlayer();
  void CheckWithWall();
  void OnHitWall(engine::Transform* ob);
  void OnHitObstacle(engine::Transform* ob);
  void OnHitDog();
  void CheckAIMove();
  void DoRotateAngle();
  std::array<float, 2> GetAngleByPlayerWithWall() const;
  std::array<float, 2> GetAngleByPlayerWithObstacle() const;

  // The bone.
  void OnPicked(bool isAni = false);
  void SetBoneOwner(bool isOwner, bool isAni = false);
  void SetObstacle(bool isObstacle);
  void SetSign(bool isShow);
  void SetMark(bool isShow);
  void SetFollowMark(bool isShow = true);
  void OnStopMove();
  void StartAIThrow();
  void RandomTarget();
  void ToThrowBone();
  void OnThrowFinished();

  // Hits, falls and the catch.
  void OnFall();
  void OnGetUpProne();
  void OnGetUpSupine();
  void OnFallBegin();
  void OnFallEnd();
  void OnColliderDog();
  void AddForce(const engine::Vec3& contactNormal);

  /// The heading (yaw, 0..360) the body would have facing `point`. Writes nothing.
  float HeadingTowards(const engine::Vec3& point) const;
  /// Writes the body's rotation back as it reads: its local rotation is derived again from the
  /// world one and normalised (which may round it in the last bits), and the body counts as
  /// moved for physics and navigation. Each place that aims by a measured heading does this
  /// right after measuring, as the game always has; recorded matches replay only with it.
  void WriteBodyRotationBack();

 protected:
  void OnStateChanged(UnitState from, UnitState to) override;

 private:
  uint32_t charactorMask_ = 0;  // what the look-ahead rays meet
  // The turn running now (random or away from `obstacle`), and the face of `obstacle` the
  // look-ahead ray met (heading into it), if it came from the ray.
  engine::TweenHandle turn_;
  bool hasObstacleFace_ = false;
  float obstacleFace_ = 0.0f;
  bool rayFace_ = false;  // set by CheckWithWall for the OnHitWall it calls
  float rayFaceHeading_ = 0.0f;
  bool holding_ = false;  // the body is held where the figure is (down or out)
  engine::Vec3 heldAt_;
  int standingLayer_ = 0;  // the body's own layer, while it stands
  int downLayer_ = -1;     // while down: only the dog, the bone and walls meet it
  int outLayer_ = -1;      // once out: only the bone and walls
  uint32_t wallMask_ = 0;
  void TurnTowardsStick(float dt);
  void AimStep();
  void PlaceTitleImage();
  void SetMaterial(const std::string& path);
  /// The figure in this player's colour (grey once caught), the user's in its own outline
  /// (PlayerLook.cpp).
  void ApplyLook();
  bool PuppetBalanced() const;
  void StopDelays();
  void KillBodyTweens();
  /// The phone's feedback for this player's moments, while the match is undecided only.
  void Vibrate() const;
  /// While down or out: the body keeps still with the figure as drawn (see PlayerHits.cpp).
  void HoldBodyWithFigure();
};
