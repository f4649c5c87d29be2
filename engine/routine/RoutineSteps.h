#pragma once
#include <functional>
#include <vector>

namespace engine {

/// A routine written as a list of steps that run in order, picking up where the last frame
/// stopped:
///
///   RoutineSteps().Wait(0.2f).Then([this] { Toggle(); }).Loop()
///
/// Build() turns it into the per-frame callable that RoutineScheduler::Start takes.
class RoutineSteps {
 public:
  /// Suspends until `seconds` of scaled time have passed since the step was reached. A wait
  /// always lasts at least until the next frame, even for 0 s.
  RoutineSteps& Wait(float seconds);
  /// Runs `action` as soon as the step is reached.
  RoutineSteps& Then(std::function<void()> action);
  /// Suspends until `condition` is true; tested when reached and once per frame after.
  RoutineSteps& WaitUntil(std::function<bool()> condition);
  /// Starts over from the first step instead of finishing. A pass that never suspends is
  /// cut at the loop point, so a loop without waits runs once per frame, not forever.
  RoutineSteps& Loop();

  /// The callable: resumed once per frame with the scaled delta, true when finished.
  std::function<bool(float)> Build() &&;

 private:
  enum class Kind { Wait, Then, WaitUntil };
  struct Step {
    Kind kind;
    float seconds = 0.0f;
    std::function<void()> action;
    std::function<bool()> condition;
  };
  std::vector<Step> steps_;
  bool loop_ = false;

  friend struct RoutineStepsRunner;
};

}  // namespace engine
