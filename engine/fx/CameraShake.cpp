#include "engine/fx/CameraShake.h"

#include <cmath>

namespace engine {

void CameraShake::Kick(float amplitude, float duration) {
  if (amplitude <= 0.0f || duration <= 0.0f) return;
  const float left = active() ? amplitude_ * (1.0f - age_ / duration_) : 0.0f;
  if (amplitude < left) return;
  amplitude_ = amplitude;
  duration_ = duration;
  age_ = 0.0f;
}

void CameraShake::Update(float dt) {
  if (dt <= 0.0f) return;
  clock_ += dt;
  if (clock_ > 1000.0f) clock_ -= 1000.0f;  // keeps the sines' argument precise
  if (active()) age_ += dt;
}

Vec3 CameraShake::offset() const {
  if (!active()) return {};
  // Falls off with the square of the time left, so it hits hard and settles softly; the
  // sines of unrelated rates read as a rattle, not a sway.
  const float left = 1.0f - age_ / duration_;
  const float a = amplitude_ * left * left;
  return {a * std::sin(clock_ * 71.0f) * 0.8f, a * std::sin(clock_ * 53.0f + 1.3f) * 0.5f,
          a * std::sin(clock_ * 61.0f + 2.1f) * 0.8f};
}

}  // namespace engine
