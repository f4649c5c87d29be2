/*
 * Holds a color as four floats and blends two of them channel by channel; the blend factor is
 * clamped, the channels are not.
 */
#pragma once
#include "engine/math/Mathf.h"

namespace engine {

/// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  // Alpha is blended like the rest and does not weight the others: halfway from Clear to White is
  // 0.5 in all four channels.
  static Color Lerp(const Color& a, const Color& b, float t) {
    t = mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
};

}  // namespace engine
