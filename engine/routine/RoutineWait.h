#pragma once

namespace engine {

/// Scaled seconds left on a wait: the one rule by which every routine wait ends.
///
/// Frame deltas are floats, so their sum drifts from the exact time (100 frames of 0.02 f make
/// 1.99999996 s); a wait that is within kTolerance of its end is over, so a wait that ends
/// on a frame boundary ends on that frame.
struct RoutineWait {
  static constexpr double kTolerance = 1e-5;

  double left = 0.0;

  /// Counts one frame of `dt` scaled seconds off the wait; true once it is over.
  bool Advance(float dt) {
    left -= dt;
    return left <= kTolerance;
  }
};

}  // namespace engine
