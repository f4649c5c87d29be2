#include "engine/routine/RoutineSteps.h"

#include <memory>
#include <utility>

#include "engine/routine/RoutineWait.h"

namespace engine {

RoutineSteps& RoutineSteps::Wait(float seconds) {
  steps_.push_back({Kind::Wait, seconds, {}, {}});
  return *this;
}

RoutineSteps& RoutineSteps::Then(std::function<void()> action) {
  steps_.push_back({Kind::Then, 0.0f, std::move(action), {}});
  return *this;
}

RoutineSteps& RoutineSteps::WaitUntil(std::function<bool()> condition) {
  steps_.push_back({Kind::WaitUntil, 0.0f, {}, std::move(condition)});
  return *this;
}

RoutineSteps& RoutineSteps::Loop() {
  loop_ = true;
  return *this;
}

struct RoutineStepsRunner {
  // Shared so that copies of the callable (std::function copies) stay cheap.
  std::shared_ptr<const RoutineSteps> steps;
  size_t pc = 0;
  RoutineWait wait;
  bool inWait = false;

  bool operator()(float dt) {
    const auto& list = steps->steps_;
    if (inWait) {
      if (!wait.Advance(dt)) return false;
      inWait = false;
      ++pc;
    } else if (pc < list.size() && list[pc].kind == RoutineSteps::Kind::WaitUntil) {
      if (!list[pc].condition()) return false;
      ++pc;
    }
    size_t ran = 0;  // steps taken in this resume
    for (;;) {
      if (pc >= list.size()) {
        if (!steps->loop_ || list.empty()) return true;
        pc = 0;
        if (ran >= list.size()) return false;  // a whole pass without suspending: next frame
      }
      ++ran;
      const RoutineSteps::Step& step = list[pc];
      switch (step.kind) {
        case RoutineSteps::Kind::Wait:
          inWait = true;
          wait = RoutineWait{step.seconds};
          return false;
        case RoutineSteps::Kind::Then:
          ++pc;  // first, so that an action that throws does not rerun
          step.action();
          break;
        case RoutineSteps::Kind::WaitUntil:
          if (!step.condition()) return false;
          ++pc;
          break;
      }
    }
  }
};

std::function<bool(float)> RoutineSteps::Build() && {
  RoutineStepsRunner runner;
  runner.steps = std::make_shared<const RoutineSteps>(std::move(*this));
  // A leading wait counts from the start, like a delayed action.
  const auto& list = runner.steps->steps_;
  if (!list.empty() && list[0].kind == Kind::Wait) {
    runner.inWait = true;
    runner.wait = RoutineWait{list[0].seconds};
  }
  return runner;
}

}  // namespace engine
