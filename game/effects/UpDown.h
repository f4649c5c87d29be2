#pragma once
#include "engine/scene/Component.h"

/// Bobs its object up and down: moves it vertically at a steady speed and reverses every
/// `time` seconds.
class UpDown : public engine::Component {
 public:
  /// Start after a random delay of up to a second, so neighbours do not bob in step.
  bool isRandom = false;
  /// Signed vertical speed. [Units: m/s]
  float speed = 1.0f;
  /// Seconds between reversals. [Units: s] [Limit: > 0]
  float time = 1.0f;
  /// Bobbing has started.
  bool isUpdate = false;
  /// Seconds since the last reversal. [Units: s]
  float detla = 0.0f;

  void Start() override;
  void Update() override;
};
