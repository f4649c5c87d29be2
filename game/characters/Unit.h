#pragma once
#include "engine/math/Vec3.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "game/characters/Charactor.h"

/// A humanoid figure: the component's own object stays put while `moveTrans`, the body, moves
/// and turns; the body is a physics puppet.
class Unit : public Charactor {
 public:
  /// The moving body: carries the animator (on it or below), the rigid body and, for players,
  /// the navigation obstacle and the skinned renderer.
  engine::Ref<engine::GameObject> moveTrans;
  /// Takes part in the running match.
  bool isStart = false;
  engine::Ref<engine::PuppetMaster> puppetController;
  float fadeOutPinWeightSpeed = 5.0f;     ///< [Units: 1/s]
  float fadeOutMuscleWeightSpeed = 5.0f;  ///< [Units: 1/s]
  float deadMuscleWeight = 0.3f;          ///< [Limit: 0..1]

  /// Rotation and height locks of a running figure (rotation on all axes, vertical position).
  static constexpr int kRunningConstraints = 116;

  void Init() override;
  void Start() override;
  void OnGameStart(EventArgs& evt) override;
  /// Knock-back: the figure stops running for good and takes `force` as an impulse.
  virtual void OnCollisionHit(const engine::Vec3& force);

  /// Routines for the caller to start on this component; each resumes once per frame.
  engine::RoutineScheduler::Step FadeOutPinWeight();
  engine::RoutineScheduler::Step FadeOutMuscleWeight();

  /// The body's transform; the unit's own when no body is set.
  engine::Transform* body() const;
};
