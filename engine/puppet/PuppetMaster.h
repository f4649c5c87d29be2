#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/physics/ContactListener.h"
#include "engine/puppet/PuppetPose.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class Animator;
class BehaviourPuppet;
class PuppetSystem;

/// A physics-driven figure: one point-mass part per joint of the animated pose, linked to its
/// parent part by a rigid limb, pinned to the animated position of its joint by a spring of
/// strength pinWeight x muscleWeight, and held in the animated shape (relative to its parent
/// part) by a muscle spring of strength muscleWeight. Muscles compare the shape in the
/// figure's own frame, so they bend it but never turn it as a whole. Unpinned parts fall under
/// gravity onto the ground plane at the object's height, where dry friction slows their slide. A
/// bump pushes parts off their pose; the balance behaviour (BehaviourPuppet, on this object or
/// below) decides when that knocks it over.
///
/// The pose comes from SetAnimatedPose in the frame, else from the Animator on this object or
/// below it. The PuppetSystem advances puppets in the frame's simulation phase.
class PuppetMaster : public Component, public ContactListener {
 public:
  std::string_view TypeName() const override { return "PuppetMaster"; }
  static constexpr int kAlive = 0;
  static constexpr int kDead = 1;    ///< limp: no pinning, muscles at deadMuscleWeight
  static constexpr int kFrozen = 2;  ///< parts stay where they are
  static constexpr int kModeActive = 0;
  static constexpr int kModeKinematic = 1;  ///< parts follow the animation, no physics
  static constexpr int kModeDisabled = 2;   ///< switched off: the body shows its animation only
  static constexpr int kMaxParts = PuppetPose::kMaxJoints;

  int state = kAlive;
  int mode = kModeActive;
  float pinWeight = 1.0f;     ///< [Limit: 0..1]
  float muscleWeight = 1.0f;  ///< [Limit: 0..1]
  float mass = 70.0f;         ///< whole figure, shared evenly by the parts [Units: kg]
  /// Rate at which a fully pinned part returns to its pose. [Units: 1/s] [Limit: > 0]
  float pinStrength = 6.0f;
  /// Rate at which muscles restore the animated shape. [Units: 1/s] [Limit: > 0]
  float muscleStrength = 10.0f;
  /// Muscle weight multiplier while dead. [Limit: 0..1]
  float deadMuscleWeight = 0.02f;
  float partRadius = 0.08f;  ///< [Units: m]
  /// Contacts: velocity change per m/s of approach speed, above minBumpSpeed, of the part
  /// nearest to the contact and of the parts joined to it.
  float bumpScale = 1.0f;
  float minBumpSpeed = 0.5f;  ///< [Units: m/s]
  LayerMask bumpLayers{0xFFFFFFFFu};

  /// This frame's animated pose (space of this object's transform).
  void SetAnimatedPose(const PuppetPose& pose);
  /// Pushes one part: its velocity changes by impulse / part mass. [Units: N s]
  void Bump(int part, const Vec3& impulse);
  void Bump(std::string_view part, const Vec3& impulse);

  bool followsAnimation() const { return !enabled() || mode != kModeActive; }
  int partCount() const { return count_; }
  std::string_view partName(int i) const { return names_[i]; }
  int partIndex(std::string_view name) const;
  Vec3 partPosition(int i) const { return x_[i]; }
  Vec3 partVelocity(int i) const { return v_[i]; }
  /// Where the animation wants the part. [World space]
  Vec3 partTarget(int i) const { return target_[i]; }
  /// Largest distance of a part from its animated position, last update. [Units: m]
  float maxDeviation() const { return deviation_; }
  float maxPartSpeed() const;

  void OnEnable() override;
  /// A contact of any collider on the figure's object or below it (the nearest puppet upwards
  /// from the collider) bumps the part nearest to the contact point and the parts joined to it.
  void OnFigureContact(const Collision& c) override;

 private:
  friend class PuppetSystem;
  void Advance(float dt);
  bool ReadTargets();
  void Step(float h, float blendFrom, float blendTo);

  PuppetPose pose_;
  bool poseSet_ = false;  // set by SetAnimatedPose this frame
  bool initialised_ = false;
  int count_ = 0;
  std::array<std::string_view, kMaxParts> names_{};
  std::array<int, kMaxParts> parent_{};
  std::array<float, kMaxParts> length_{};
  std::array<Vec3, kMaxParts> x_{}, v_{}, target_{}, previousTarget_{};
  Quat frame_;  // how the figure is turned from its animated shape, fitted each step
  float deviation_ = 0.0f;
  BehaviourPuppet* behaviour_ = nullptr;
  // The animator the pose is read from, found again only when the world's objects, their
  // components, order or activity changed (the search's answer depends on nothing else).
  const Animator* animator_ = nullptr;
  uint64_t animatorSearched_ = 0;
  bool animatorKnown_ = false;
};

}  // namespace engine
