#pragma once
#include <functional>
#include <utility>

#include "engine/routine/RoutineWait.h"

namespace engine {

/// The delayed action as a routine: waits, then runs its action once. Resumed once per frame
/// with the scaled delta; true when finished.
struct DelayedAction {
  RoutineWait wait;
  std::function<void()> action;

  bool operator()(float dt) {
    if (!wait.Advance(dt)) return false;
    // Moved out first: the action may cancel or replace the routine that holds it.
    std::function<void()> run = std::move(action);
    if (run) run();
    return true;
  }
};

}  // namespace engine
