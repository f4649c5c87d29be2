/*
 * Spins the object from angles kept in `angles_`, which Update steps, wraps and writes to the
 * transform. After a write, `written_` holds the rotation as the transform returns it; a
 * difference at the next Update means that other code turned the object, and the angles are read
 * afresh. Start must fill both before the first Update.
 */
#include "game/effects/Rotate.h"

#include "engine/math/Mathf.h"
#include "engine/random/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/effects/FrameRate.h"

namespace {

// Adds `amount` to the angles that `type` turns.
void Turn(engine::Vec3& angles, RotateType type, float amount) {
  if (type == RotateType::RX || type == RotateType::ALL) angles.x += amount;
  if (type == RotateType::RY || type == RotateType::ALL) angles.y += amount;
  if (type == RotateType::RZ || type == RotateType::ALL) angles.z += amount;
}

// Sets the angles that `type` turns to `value`.
void Put(engine::Vec3& angles, RotateType type, float value) {
  if (type == RotateType::RX || type == RotateType::ALL) angles.x = value;
  if (type == RotateType::RY || type == RotateType::ALL) angles.y = value;
  if (type == RotateType::RZ || type == RotateType::ALL) angles.z = value;
}

}  // namespace

void Rotate::ReadAngles() {
  angles_ = transform()->eulerAngles();
  written_ = transform()->localRotation();
}

void Rotate::Start() {
  ReadAngles();
  if (!isRandom) return;
  // Whole degrees; ALL puts the same draw on all three axes.
  const int r = world()->run().random().Range(0, 360);
  Put(angles_, rotateType, static_cast<float>(r));
  transform()->SetEulerAngles(angles_);
  written_ = transform()->localRotation();
}

void Rotate::Update() {
  if (!isRotate) return;
  if (transform()->localRotation() != written_) ReadAngles();
  const engine::Time& time = world()->time();
  Turn(angles_, rotateType, speed * time.deltaTime * SpeedFrameRate(time));
  // Wrapping keeps the numbers small, as a growing float would lose the fine part of each step.
  angles_ = {engine::mathf::WrapAngle360(angles_.x), engine::mathf::WrapAngle360(angles_.y),
             engine::mathf::WrapAngle360(angles_.z)};
  transform()->SetEulerAngles(angles_);
  written_ = transform()->localRotation();
}
