#pragma once
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

/// Puffs of dust behind a figure that runs: every `stride` metres its object covers over the
/// ground, the "dust" effect at its feet. Reads the object's place only.
class FootDust : public engine::Component {
 public:
  /// The object whose feet raise the dust; none = this one.
  engine::Ref<engine::GameObject> feet;
  /// Ground covered between two puffs. [Units: m] [Limit: > 0]
  float stride = 0.9f;
  /// Slower than this raises none (a shuffle, a turn on the spot). [Units: m/s]
  float minSpeed = 2.0f;

  void Start() override;
  void Update() override;

 private:
  engine::Vec3 last_;
  float covered_ = 0.0f;
};
