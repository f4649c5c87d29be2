#pragma once
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class BoxCollider;
class GameObject;
class Transform;

/// A camera placement that the main camera takes on while this is the live virtual camera
/// (highest priority; the latest enabled wins a tie). Each frame, after the late hooks:
///
///  1. Follow body: with a follow target, the camera's point approaches the target's world
///     position plus `followOffset`, each world axis on its own exponential curve set by its
///     damping. Without a target the camera stays where it is.
///  2. Confiner: the placed position is kept inside the confiner box's world bounds. The
///     damped point itself is not clamped, so the camera leaves a face only when that point
///     comes back inside. With `confineScreenEdges` the view's sides are kept inside the box
///     too: the camera slides across so that, on the box's floor where the view's centre line
///     meets it, neither side shows what lies beyond the box (centred when the view is wider).
///  3. The object's transform takes the result; the rotation is left as authored.
///
/// Moving the object's transform from outside (a reset to a home pose) restarts the follow
/// from there.
class VirtualCamera : public Component {
 public:
  /// Higher wins.
  int priority = 10;
  /// Followed object; none: hold still.
  Ref<GameObject> follow;
  /// Lens: vertical field of view handed to the main camera. [Units: degrees]
  float fieldOfView = 60.0f;
  /// Camera position relative to the target, in world axes. [Units: m]
  Vec3 followOffset{0.0f, 0.0f, -10.0f};
  /// Per-axis damping: 0 is rigid; otherwise about the time to make up 99 % of a jump of the
  /// target. [Units: s] [Limit: >= 0]
  float xDamping = 1.0f;
  float yDamping = 1.0f;
  float zDamping = 1.0f;
  /// Box whose world bounds hold the camera; none: unconfined.
  Ref<BoxCollider> confiner;
  /// Also keeps the view's left and right edges inside the box (a camera without yaw or
  /// roll, looking down).
  bool confineScreenEdges = false;
  /// Also frames the box's floor from near to far (a camera without yaw or roll, looking
  /// down): the camera moves along z no farther than keeps the box's far face at or above the
  /// screen row `depthRows.x` and its near face at or below the row `depthRows.y` (rows as
  /// shares of the height from the top); between the two when both cannot hold. The floor
  /// framed starts `depthNearInset` in front of the box's near face (a box whose near part is
  /// room for the camera to stand behind the arena).
  bool confineScreenDepth = false;
  Vec2 depthRows{0.22f, 0.95f};
  /// [Units: m] [Limit: >= 0]
  float depthNearInset = 0.0f;

  /// Follows the object of `target`, or nothing when null.
  void SetFollow(Transform* target);
  /// The followed transform, or none.
  Transform* followTarget() const;

  /// The target jumped by `delta`: the camera jumps with it instead of damping the jump.
  void OnTargetObjectWarped(Transform* target, const Vec3& delta);
  /// The next placement is rigid on every axis.
  void Snap() { snapNext_ = true; }

  /// One placement step with the frame's scaled delta (the camera system calls this).
  void UpdateCameraState(float dt);

  /// Share of the remaining distance covered in `dt` with `damping` seconds.
  static float DampFraction(float damping, float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Seed();
  float EdgeConfinedX(const Bounds& box, const Vec3& at, const Vec3& forward) const;
  float DepthConfinedZ(const Bounds& box, const Vec3& at, const Vec3& forward) const;

  Vec3 point_;  // damped follow point before confinement
  uint64_t writtenVersion_ = 0;
  bool seeded_ = false;
  bool snapNext_ = false;
};

}  // namespace engine
