#pragma once
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

/// Axis of a Rotate: one Euler angle, or all three at once.
enum class RotateType { RX = 0, RY = 1, RZ = 2, ALL = 3 };

/// Spins its object by adding a fixed step to one or all of its Euler angles every frame.
class Rotate : public engine::Component {
 public:
  bool isRotate = true;
  /// Start at a random whole angle on the spun axis (all three for ALL).
  bool isRandom = false;
  /// [Units: degrees per frame at 60 fps]
  float speed = -5.0f;
  RotateType rotateType = RotateType::RX;

  void Start() override;
  void Update() override;

 private:
  // The angles are kept here rather than read back from the rotation: a read-back x angle
  // never leaves -90..90, so adding to it would stick at a quarter turn instead of spinning.
  // They are read again whenever something else has turned the object.
  void ReadAngles();

  engine::Vec3 angles_;
  engine::Quat written_;
};
