#pragma once
#include "engine/time/Time.h"

/// Escape's pause: time stands still, and resuming gives back the scale the game had set.
/// Shared by the window and by a replay of a recorded session, so both pause alike.
class PauseSwitch {
 public:
  /// Pauses or resumes; true when now paused.
  bool Toggle(engine::Time& time) {
    paused_ = !paused_;
    if (paused_) {
      scale_ = time.timeScale;
      time.timeScale = 0.0f;
    } else {
      time.timeScale = scale_;
    }
    return paused_;
  }
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  float scale_ = 1.0f;
};
