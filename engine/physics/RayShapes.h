#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"

namespace engine {

/// Where a ray enters a shape, in the shape's own frame.
struct ShapeHit {
  float distance = 0.0f;  ///< along the ray's unit direction [Units: m]
  Vec3 normal;            ///< unit outward normal at the entry point
};

/// The measures of one collision shape, centred at its frame's origin, for ray tests.
struct RayShape {
  enum class Kind : uint8_t { None, Box, Sphere, Capsule };
  Kind kind = Kind::None;
  int axis = 1;              ///< capsule axis: 0 = x, 1 = y, 2 = z
  Vec3 halfExtents;          ///< box
  float radius = 0.0f;       ///< sphere and capsule
  float halfSegment = 0.0f;  ///< capsule: half the distance between the cap centres
};

// Ray entry tests in the shape's frame. `dir` must be unit length (a zero direction never
// hits). A hit lies in (0, maxDistance]; a ray starting inside a shape or on its surface
// does not hit it, as with the rest of the physics world's rays.
bool RayBox(const Vec3& origin, const Vec3& dir, const Vec3& halfExtents, float maxDistance,
            ShapeHit& hit);
bool RaySphere(const Vec3& origin, const Vec3& dir, float radius, float maxDistance, ShapeHit& hit);
/// Capsule along `axis`: the points within `radius` of the segment between -halfSegment and
/// +halfSegment on that axis.
bool RayCapsule(const Vec3& origin, const Vec3& dir, int axis, float halfSegment, float radius,
                float maxDistance, ShapeHit& hit);
bool RayShapeTest(const RayShape& shape, const Vec3& origin, const Vec3& dir, float maxDistance,
                  ShapeHit& hit);

}  // namespace engine
