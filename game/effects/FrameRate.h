#pragma once
#include "engine/time/Time.h"

/// The frame rate that per-frame decoration speeds are written for: the target frame rate
/// (60, set at start-up). A world that never set one (-1, as fast as it can) counts as 60, so
/// the speeds keep their sign and size there too.
inline float SpeedFrameRate(const engine::Time& time) {
  return time.targetFrameRate > 0 ? static_cast<float>(time.targetFrameRate) : 60.0f;
}
