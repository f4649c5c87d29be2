/*
 * Maps linear progress to eased progress with closed formulas and no state. EaseValue picks the
 * formula, and the bounce has its own helper because it is made of four parabolas.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {
constexpr float kBack = 1.70158f;  // the usual overshoot, about 10%

// Each piece shifts t to the middle of its own arc. The first reaches 1 at t = 1/2.75; the last
// gives 0.015625 + 0.984375 = 1 at t = 1.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  using mathf::kPi;
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::SineIn:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::SineOut:
      return std::sin(t * kPi * 0.5f);
    case Ease::SineInOut:
      return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return 1.0f - u * u;
    case Ease::QuadInOut:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::CubicIn:
      return t * t * t;
    case Ease::CubicOut:
      return 1.0f - u * u * u;
    case Ease::CubicInOut:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::CircIn:
      // Rounding could push the difference just below 0, and fmax keeps sqrt from returning NaN.
      return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::CircOut:
      return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
    case Ease::CircInOut:
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)))
                      : 0.5f * (1.0f + std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * u * u)));
    case Ease::BackIn:
      // At t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::BackOut:
      return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
    case Ease::BounceOut:
      return BounceOut(t);
  }
  return t;
}

}  // namespace engine
