#pragma once
#include <array>
#include <span>

#include "engine/animation/Rig.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Pose;
class PuppetMaster;
class Transform;

/// Where every joint of a figure is this frame, in world space.
struct FigurePose {
  int count = 0;
  std::array<Vec3, Rig::kMaxJoints> position{};
  std::array<Quat, Rig::kMaxJoints> rotation{};

  /// From an animated pose, local to the figure's transform.
  void FromAnimation(const Pose& pose, const Transform& transform);
  /// From a physics puppet's parts. Parts are points, so each joint is turned to point at its
  /// first child's part the way it does in the rest pose; a leaf keeps its parent's turn.
  void FromPuppet(const PuppetMaster& puppet, const Rig& rig, const Transform& transform);
  /// The rig's rest pose at the transform.
  void FromRest(const Rig& rig, const Transform& transform);
};

/// One solid of a figure, fixed to a joint: a capsule from `a` to `b` or a sphere at `a`, in
/// the joint's frame. [Units: m; the radius in limb radii]
struct FigurePart {
  int joint;
  bool sphere;
  Vec3 a;
  Vec3 b;
  float radius;
  /// Drawn in the figure's material, or in `tint` (eyes, nose) when false.
  bool useMaterial = true;
  Color tint{};
};

/// How a rig is drawn: its solids, and the ground shadow under the root.
struct FigureShape {
  std::span<const FigurePart> parts;
  /// [Units: m]
  float shadowRadius = 0.5f;

  /// Gives a rig its shape, once at start-up; both must outlive every run. A rig that has a
  /// shape keeps its first.
  static void Register(const Rig& rig, const FigureShape& shape);
  /// The shape registered for a rig, or none: such a rig's figures are not drawn.
  static const FigureShape* Of(const Rig& rig);
};

}  // namespace engine
