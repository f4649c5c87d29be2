#pragma once
#include <optional>
#include <string>

#include "engine/platform/sdk/Analytics.h"
#include "engine/run/RunContext.h"

/// An analytics event that can wait until analytics has started.
class GAEvent {
 public:
  virtual ~GAEvent() = default;
  /// Sends the event to the analytics SDK.
  virtual void Track() = 0;
};

/// A match's progression: started, completed or failed, with an optional score.
class ProgressEvent final : public GAEvent {
 public:
  ProgressEvent(engine::ProgressionStatus status, std::string progress, std::optional<int> score)
      : status(status), progress(std::move(progress)), score(score) {}

  void Track() override {
    engine::RunContext::Current().analytics().ProgressionEvent(status, progress, score);
  }

  engine::ProgressionStatus status;
  std::string progress;
  std::optional<int> score;
};
