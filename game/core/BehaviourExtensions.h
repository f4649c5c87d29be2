#pragma once
#include <functional>

#include "engine/routine/DelayedAction.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Component.h"

struct BehaviourExtensions {
  /// Runs `onFinished` once, `seconds` of scaled game time from now, owned and cancellable by
  /// `component` (it stops with the component's object). Never within the starting frame.
  static engine::RoutineHandle Delay(engine::Component* component, float seconds,
                                     std::function<void()> onFinished);
  /// The routine that Delay starts: wait `seconds`, then run `onFinished`. The scheduler
  /// holds the same DelayedAction directly when Delay starts it.
  static engine::RoutineScheduler::Step DelayRoutine(float seconds,
                                                     std::function<void()> onFinished);
  /// Cancels a delayed action of `component`; stale or repeated handles are ignored.
  static void Cancel(engine::Component* component, engine::RoutineHandle handle);
  static void CancelAll(engine::Component* component);
};
