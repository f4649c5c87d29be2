/*
 * Keeps a box as center and half size, and works out its corners whenever a query or growth needs
 * them.
 */
#pragma once
#include "engine/math/Vec3.h"

namespace engine {

/// Axis-aligned box.
struct Bounds {
  Vec3 center;
  Vec3 extents;  ///< half the size

  constexpr Bounds() = default;
  constexpr Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  Vec3 ClosestPoint(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return {mathf::Clamp(p.x, lo.x, hi.x), mathf::Clamp(p.y, lo.y, hi.y),
            mathf::Clamp(p.z, lo.z, hi.z)};
  }
  // Grows from the present corners, so a default box keeps the origin inside: adding (2, 0, 0)
  // gives center (1, 0, 0) and extents (1, 0, 0).
  void Encapsulate(const Vec3& p) {
    Vec3 lo = Vec3::Min(min(), p), hi = Vec3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

}  // namespace engine
