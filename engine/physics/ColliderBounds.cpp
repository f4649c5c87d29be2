/*
 * Computes world-space axis-aligned bounds of boxes, spheres and capsules from their transforms.
 * Scale is taken as absolute, so mirrored objects keep positive extents, and the half-extents are
 * doubled because Bounds is given a full size.
 */
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Half-extents of a box with local half-extents `h` once rotated by `q`.
Vec3 RotatedExtents(const Quat& q, const Vec3& h) {
  // A half size of (1, 1, 1) turned 45 degrees about y gives 0.707 + 0.707 = 1.414 on x and z,
  // while y stays 1.
  Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
  return {std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
          std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
          std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
}

Vec3 AbsScale(const Transform& t) {
  Vec3 s = t.lossyScale();
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

}  // namespace

Bounds BoxCollider::bounds() const {
  const Transform& t = *transform();
  Vec3 half = Vec3::Scale(size, AbsScale(t)) * 0.5f;
  Vec3 half2 = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  return Bounds(t.TransformPoint(center), RotatedExtents(t.rotation(), half2) * 2.0f);
}

Bounds SphereCollider::bounds() const {
  const Transform& t = *transform();
  Vec3 s = AbsScale(t);
  // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1, 2,
  // 3) becomes 1.5.
  float r = std::fabs(radius) * std::fmax(s.x, std::fmax(s.y, s.z));
  return Bounds(t.TransformPoint(center), Vec3{r, r, r} * 2.0f);
}

CapsuleDims CapsuleCollider::worldDims() const {
  Vec3 s = AbsScale(*transform());
  // A direction outside 0 to 2 falls back to y, which also keeps the indexing below in range.
  int axis = direction < 0 || direction > 2 ? 1 : direction;
  float along = s[axis];
  float across = std::fmax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  CapsuleDims d;
  d.axis = axis;
  d.radius = std::fabs(radius) * across;
  // The caps never overlap: a capsule shorter than its diameter is a sphere.
  d.halfSegment = std::fmax(0.0f, std::fabs(height) * along * 0.5f - d.radius);
  return d;
}

Bounds CapsuleCollider::bounds() const {
  const Transform& t = *transform();
  CapsuleDims d = worldDims();
  // The shape is a segment with a sphere swept along it, so each world axis gets the segment's
  // reach plus the radius.
  Vec3 local;
  local[d.axis] = 1.0f;
  Vec3 axis = t.rotation() * local;
  Vec3 ext = {std::fabs(axis.x) * d.halfSegment + d.radius,
              std::fabs(axis.y) * d.halfSegment + d.radius,
              std::fabs(axis.z) * d.halfSegment + d.radius};
  return Bounds(t.TransformPoint(center), ext * 2.0f);
}

}  // namespace engine
