#pragma once
#include "engine/navigation/NavMeshObstacle.h"
#include "game/characters/Unit.h"

/// A runner placed in a level: at the match start it turns to a random heading and runs
/// straight on. Not part of the match: never chased, never holds the bone.
class Enemy : public Unit {
 public:
  float speed = 5.0f;  ///< [Units: m/s]
  engine::Ref<engine::NavMeshObstacle> navMeshObstacle;

  void SetIsObstacle(bool on);
  void Init() override;
  void Start() override { Unit::Start(); }
  void OnGameStart(EventArgs& evt) override;
  void Update() override {}
  void Move() override;
  void OnCollisionHit(const engine::Vec3& force) override { Unit::OnCollisionHit(force); }
};
