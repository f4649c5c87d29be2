#include "game/effects/UpDown.h"

#include "engine/random/Random.h"
#include "engine/routine/RoutineWait.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/core/BehaviourExtensions.h"

void UpDown::Start() {
  if (isRandom) {
    BehaviourExtensions::Delay(this, world()->run().random().Range(0.0f, 1.0f),
                               [this] { isUpdate = true; });
  } else {
    isUpdate = true;
  }
}

void UpDown::Update() {
  if (!isUpdate) return;
  // Summed float deltas fall just short of whole seconds (60 frames of 1/60 make 0.9999997),
  // so the reversal uses the same tolerance as every timed wait: it comes in the first frame
  // in which `time` has passed, not one frame late.
  if (detla >= time - static_cast<float>(engine::RoutineWait::kTolerance)) {
    speed = -speed;
    detla = 0.0f;
  }
  const float dt = world()->time().deltaTime;
  engine::Transform* t = transform();
  engine::Vec3 p = t->position();
  p.y += speed * dt;
  t->SetPosition(p);
  detla += dt;
}
