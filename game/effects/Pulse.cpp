#include "game/effects/Pulse.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void Pulse::Start() { base_ = transform()->localScale(); }

void Pulse::Update() {
  // Game time: a paused game's prompt stands still with it.
  clock_ += world()->time().deltaTime;
  if (clock_ > 1000.0f) clock_ -= 1000.0f;
  const float swing = 0.5f - 0.5f * std::cos(clock_ * rate * 2.0f * 3.14159265f);
  transform()->SetLocalScale(base_ * (1.0f + amount * swing));
}
