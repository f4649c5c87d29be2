#pragma once
#include <span>
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {

/// One bone of a rig: its parent (an earlier index, or -1 for the root) and where it sits
/// relative to that parent in the rest pose. [Units: m]
struct RigJoint {
  std::string_view name;
  int parent;
  Vec3 offset;
};

/// A fixed skeleton that clips animate. Joints are listed parents first, so a single pass in
/// index order can build model-space placements.
///
/// Both rigs face +z with y up; +x is the figure's right. Rest pose: the humanoid stands with
/// arms and legs hanging straight down, the dog stands on four straight legs.
/// Rotating a hanging limb by a positive angle about x swings it backwards (towards -z).
///
/// Humanoid (offsets from the parent):
///   hips (root, 0.95 above the feet)
///     spine          (0, 0.10, 0)     torso pivot
///       head         (0, 0.45, 0)
///       leftUpperArm (-0.20, 0.40, 0) -> leftLowerArm  (0, -0.28, 0)
///       rightUpperArm (0.20, 0.40, 0) -> rightLowerArm (0, -0.28, 0)
///     leftUpperLeg   (-0.10, -0.05, 0) -> leftLowerLeg  (0, -0.45, 0)
///     rightUpperLeg  (0.10, -0.05, 0)  -> rightLowerLeg (0, -0.45, 0)
///
/// Dog:
///   body (root, 0.45 above the paws)
///     head          (0, 0.15, 0.35)
///     frontLeftLeg  (-0.12, -0.05, 0.25)    frontRightLeg (0.12, -0.05, 0.25)
///     backLeftLeg   (-0.12, -0.05, -0.25)   backRightLeg  (0.12, -0.05, -0.25)
///     tail          (0, 0.10, -0.32)
struct Rig {
  static constexpr int kMaxJoints = 16;

  std::string_view name;
  std::span<const RigJoint> joints;

  int size() const { return static_cast<int>(joints.size()); }
  /// Index of the joint with this name, or -1.
  int IndexOf(std::string_view joint) const;

  static const Rig& Humanoid();
  static const Rig& Dog();
  /// A rig by name ("Humanoid", "Dog"), or none.
  static const Rig* Find(std::string_view name);
};

}  // namespace engine
