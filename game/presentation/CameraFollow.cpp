/*
 * Closes a fraction of the remaining gap to the target each frame, so the motion slows as it gets
 * near. Start removes the initial gap, and without a target neither method moves anything.
 */
#include "game/presentation/CameraFollow.h"

#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

void CameraFollow::Start() {
  engine::GameObject* target = followTarget.get();
  if (!target) return;
  transform()->SetPosition(target->transform()->position());
  transform()->SetEulerAngles(target->transform()->eulerAngles());
}

void CameraFollow::Update() {
  engine::GameObject* target = followTarget.get();
  if (!target) return;
  const float dt = world()->time().deltaTime;
  engine::Transform* t = transform();
  const engine::Transform* to = target->transform();
  // With followSpeed 5 and a frame of 0.02 s, a tenth of the gap is closed; at speed 0 the
  // position stays.
  t->SetPosition(engine::Vec3::Lerp(t->position(), to->position(), dt * followSpeed));
  const engine::Vec3 from = t->eulerAngles();
  const engine::Vec3 aim = to->eulerAngles();
  // Each angle along the shorter arc, applied together.
  t->SetEulerAngles({engine::mathf::LerpAngle(from.x, aim.x, dt * speedRX),
                     engine::mathf::LerpAngle(from.y, aim.y, dt * speedRY),
                     engine::mathf::LerpAngle(from.z, aim.z, dt * speedRZ)});
}
