#pragma once
#include <array>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Bone;
class CameraContoroller;
class Dog;
class EventArgs;
class Level;
class Player;

/// Runs one match on one level: collects the cast, starts on the first touch, hands the bone
/// out, records catches and decides the result. It also answers every question about throw
/// targets (GameControllerTargeting.cpp).
class GameController : public engine::Component {
 public:
  bool isEnd = false;
  bool isStart = false;
  engine::Ref<Dog> dog;
  engine::Ref<Level> level;
  engine::Ref<Player> player;
  engine::Ref<Bone> bone;
  /// Players still in the match, in set-up order.
  std::vector<engine::Ref<Player>> playerList;
  /// Caught players, in the order caught.
  std::vector<engine::Ref<Player>> deadList;
  engine::Ref<CameraContoroller> cameraController;
  engine::RoutineHandle delayRandom;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override { RemoveListener(); }

  void InitStageData();
  void AddListener();
  void RemoveListener();
  void RandomBone(bool isAni = false);
  void OnTouchStart();
  void OnTouchEnd();
  void OnTouchMove() {}
  void OnGameStart(EventArgs& evt);
  void OnGameTouched(EventArgs& evt);
  void OnGameOver(EventArgs& evt);
  void OnUnitDead(Player* p);
  /// The match is decided: the dog stops, the user's player wins or goes out, the result is
  /// traced, sounded and counted, and the result panel follows after a short delay.
  void EndMatch(bool won);
  void DelayRandomBone(Player* deadPlayer);
  void ToDestroy();

  // Throw targeting.
  // The choosers answer only.
  Player* OnCheckThrowPlayer(const Player* p) const;
  Player* ToThrowPlayer(const Player* p) const;
  Player* ToThrowDogNearestPlayer(const Player* p) const;
  /// The player nearest the line of flight of a bounced bone, however far. Writes nothing: the
  /// bone makes that player the quarry itself (MakeQuarry).
  Player* GetBoneNearestPlayer(const Bone* p) const;
  /// [heading to the dog - 90, heading to the dog + 90]. Writes nothing.
  std::array<float, 2> GetAngleByPlayerWithDog(const Player* p) const;
  /// The bone is on its way to `target` (none: to nobody): no player holds it, `target` alone
  /// is not an obstacle to the dog, and the dog chases it.
  void MakeQuarry(Player* target);
  void SetThrowMark(Player* p);
  void OnThrowed(Player* targetPlayer, const engine::Vec3& pos);
  void OnBonePicked(Player* pickPlayer);

  float maxDistance() const;
  /// A match undecided after this much game time is told of once: every shipped level is
  /// decided well within it, so something in the level keeps it from ending. [Units: s]
  static constexpr float kLongMatch = 300.0f;

 private:
  int64_t createdFrame_ = -1;
  /// Game time since the first touch while undecided. [Units: s]
  float matchTime_ = 0.0f;
  bool saidLong_ = false;
  Player* FirstHolder() const;
  /// The player within range of `p` (not `p`) at the smallest angle, up to 90 degrees, from
  /// `facing` as seen from `from`; ties go to the earlier player.
  Player* InFront(const Player* p, const engine::Vec3& from, const engine::Vec3& facing) const;
  void TraceCast() const;
  void ReportMissingCast() const;
};
