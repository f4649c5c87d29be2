#pragma once
#include "engine/math/Vec3.h"

namespace engine {

/// A short shake of the drawn view, added to the camera's place only where the frame is
/// drawn: the camera itself, and everything that reads it, stay where they are.
class CameraShake {
 public:
  /// Starts a shake of `amplitude` metres dying out over `duration` seconds; a weaker kick
  /// during a stronger shake leaves it as it is.
  void Kick(float amplitude, float duration);
  void Update(float dt);
  /// The offset to draw the view from now. [Units: m]
  Vec3 offset() const;
  bool active() const { return age_ < duration_; }

 private:
  float amplitude_ = 0.0f;
  float duration_ = 0.0f;
  float age_ = 0.0f;
  float clock_ = 0.0f;
};

}  // namespace engine
