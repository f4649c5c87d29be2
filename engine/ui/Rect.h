/*
 * A plain rectangle value: the layout hands it down as the parent's area, and hit tests ask
 * whether it holds a point.
 */
#pragma once
#include "engine/math/Vec2.h"

namespace engine {

/// Axis-aligned rectangle given by its lower-left corner and size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  // The corners are not sorted, so hi below lo gives a negative size.
  static constexpr Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges count as inside.
  constexpr bool Contains(Vec2 p) const {
    // A negative width or height makes this false for every point.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
