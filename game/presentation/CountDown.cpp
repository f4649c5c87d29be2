/*
 * Leaves the waiting to BehaviourExtensions::Delay, which runs the destruction as a callback.
 */
#include "game/presentation/CountDown.h"

#include "engine/scene/World.h"
#include "game/core/BehaviourExtensions.h"

void CountDown::DelayRemove(float time) {
  BehaviourExtensions::Delay(this, time, [this] { world()->Destroy(gameObject()); });
}
