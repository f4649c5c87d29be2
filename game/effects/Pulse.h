#pragma once
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

/// Breathes its object's drawn size in and out, so a prompt catches the eye: the scale swings
/// between 1 and 1 + `amount` of the scale it started with, `rate` times a second.
class Pulse : public engine::Component {
 public:
  /// [Units: share] [Limit: 0..1]
  float amount = 0.08f;
  /// [Units: 1/s] [Limit: 0..10]
  float rate = 1.2f;

  void Start() override;
  void Update() override;

 private:
  engine::Vec3 base_ = engine::Vec3::One();
  float clock_ = 0.0f;
};
