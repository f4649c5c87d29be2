#pragma once
#include <cstdint>

namespace engine {

/// Shape of a tween's progress over its duration.
enum class Ease : uint8_t {
  Linear,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  CircIn,
  CircOut,
  CircInOut,
  BackIn,   ///< pulls back below 0 before leaving
  BackOut,  ///< overshoots 1 before settling
  BounceOut,
};

/// Eased progress for linear progress `t` in 0..1; 0 maps to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
