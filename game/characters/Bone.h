#pragma once
#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class GameController;
class Player;

/// The bone in flight between a throw and its catch: homes on its target at its own height,
/// tumbles, and bounces off deflecting walls towards the player nearest its new line.
class Bone : public engine::Component {
 public:
  float speed = 12.0f;        ///< [Units: m/s]
  float randomAngle = 45.0f;  ///< largest deflection either side [Units: degrees]
  float acceleration = 1.0f;  ///< added to angleSpeed every homing frame
  engine::Ref<engine::Rigidbody> rigidBody;
  /// What shows the tumble: the bone's mesh, a child that turns while the bone itself flies
  /// level, facing its target.
  engine::Ref<engine::GameObject> spinTrans;
  /// Fastest tumble, as a physics body is held to by default. [Units: rad/s]
  float maxSpin = 7.0f;
  /// The flight's target.
  engine::Ref<Player> holdPlayer;
  float angleSpeed = 0.0f;
  engine::Ref<GameController> gameController;

  Player* curPlayer() const { return holdPlayer.get(); }
  void SetCurPlayer(Player* p);

  void OnThrow(Player* player, const engine::Vec3& pos);
  void OnPick();
  void OnHitObstacle(engine::Transform* trans);
  void SetController(GameController* controller);
  void Update() override;

  /// The tumble of the current flight, drawn at the throw. [Units: rad/s]
  const engine::Vec3& spin() const { return spin_; }

 private:
  engine::Vec3 spin_;
};
