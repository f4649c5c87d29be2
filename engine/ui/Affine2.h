#pragma once
#include <cmath>

#include "engine/math/Vec2.h"

namespace engine {

/// 2D affine map p -> ax * p.x + ay * p.y + t: a UI element's local plane seen from its canvas.
struct Affine2 {
  Vec2 ax{1.0f, 0.0f};
  Vec2 ay{0.0f, 1.0f};
  Vec2 t;

  constexpr Vec2 Apply(Vec2 p) const { return ax * p.x + ay * p.y + t; }
  constexpr Vec2 ApplyVector(Vec2 v) const { return ax * v.x + ay * v.y; }
  /// This map after `inner`.
  constexpr Affine2 operator*(const Affine2& inner) const {
    return {ApplyVector(inner.ax), ApplyVector(inner.ay), Apply(inner.t)};
  }
  constexpr float Determinant() const { return ax.x * ay.y - ay.x * ax.y; }
  /// False (and `out` untouched) when the map squashes the plane to a line or a point.
  bool Invert(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vec2 ix{ay.y * inv, -ax.y * inv};
    Vec2 iy{-ay.x * inv, ax.x * inv};
    out.ax = ix;
    out.ay = iy;
    out.t = -(ix * t.x + iy * t.y);
    return true;
  }
};

}  // namespace engine
