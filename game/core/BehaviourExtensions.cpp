/*
 * Gives components delayed actions through the RoutineScheduler of their own world. Delay and the
 * cancelling calls look the scheduler up each time, so no state is kept here.
 */
#include "game/core/BehaviourExtensions.h"

#include "engine/scene/World.h"
#include "engine/trace/Log.h"

namespace {

engine::RoutineScheduler* SchedulerOf(engine::Component* component) {
  engine::World* world = component ? component->world() : nullptr;
  return world ? world->GetService<engine::RoutineScheduler>() : nullptr;
}

}  // namespace

engine::RoutineHandle BehaviourExtensions::Delay(engine::Component* component, float seconds,
                                                 std::function<void()> onFinished) {
  engine::RoutineScheduler* scheduler = SchedulerOf(component);
  // Reached for a null component, one outside a world or a world without the service. The action
  // is then dropped and the caller gets an empty handle.
  if (!scheduler) {
    engine::Log::Error("Delay: no routine scheduler in this world");
    return {};
  }
  return scheduler->Delay(component, seconds, std::move(onFinished));
}

// Only builds the step and touches no scheduler; the caller has to start it.
engine::RoutineScheduler::Step BehaviourExtensions::DelayRoutine(float seconds,
                                                                 std::function<void()> onFinished) {
  return engine::DelayedAction{{seconds}, std::move(onFinished)};
}

void BehaviourExtensions::Cancel(engine::Component* component, engine::RoutineHandle handle) {
  if (engine::RoutineScheduler* scheduler = SchedulerOf(component)) scheduler->Cancel(handle);
}

// Ends the component's routines together, so no handles are needed.
void BehaviourExtensions::CancelAll(engine::Component* component) {
  if (engine::RoutineScheduler* scheduler = SchedulerOf(component)) scheduler->CancelAll(component);
}
