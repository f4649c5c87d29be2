#pragma once
#include "engine/time/Time.h"

/// Escape's pause: time stands still until the resume, and after it for as long as something
/// else (an advert) still holds it. Shared by the window and by a replay of a recorded
/// session, so both pause alike.
class PauseSwitch {
 public:
  /// Pauses or resumes; true when now paused.
  bool Toggle(engine::Time& time) {
    paused_ = !paused_;
    time.Hold(engine::TimeHold::kUserPause, paused_);
    return paused_;
  }
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};
