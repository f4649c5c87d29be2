#pragma once
#include <cstdint>

namespace engine {

/// Source of wall-clock seconds; injectable so cooldowns can be tested without waiting.
class WallClock {
 public:
  virtual ~WallClock() = default;
  /// Seconds since an arbitrary epoch, monotonic.
  virtual double Now() const = 0;
};

/// Reads the machine's steady clock.
class SystemClock final : public WallClock {
 public:
  double Now() const override;
};

/// A clock that moves only when told to.
class ManualClock final : public WallClock {
 public:
  double Now() const override { return now_; }
  void Set(double seconds) { now_ = seconds; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

/// Frame and physics time of one world. Scaled values stand still at time scale 0.
struct Time {
  /// Raw delta of a headless frame. [Units: s]
  static constexpr float kHeadlessDelta = 1.0f / 60.0f;
  /// Physics step. [Units: s]
  static constexpr float kDefaultFixedDelta = 0.02f;
  /// Longest frame the loop accepts, so a stall does not trigger a burst of physics steps.
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  float deltaTime = 0.0f;          ///< scaled delta of the current frame [s]
  float unscaledDeltaTime = 0.0f;  ///< raw delta of the current frame [s]
  float fixedDeltaTime = kDefaultFixedDelta;
  float timeScale = 1.0f;  ///< [Limit: >= 0]
  double time = 0.0;       ///< scaled seconds since start, at the start of this frame
  double unscaledTime = 0.0;
  double fixedTime = 0.0;  ///< scaled time of the last physics step
  int64_t frameCount = 0;
  int targetFrameRate = -1;  ///< -1: as fast as the platform allows
  bool inFixedStep = false;  ///< true while physics-step hooks run

  /// Starts a frame with the given raw delta.
  void BeginFrame(float rawDelta) {
    if (rawDelta < 0.0f) rawDelta = 0.0f;
    if (rawDelta > kMaxDelta) rawDelta = kMaxDelta;
    unscaledDeltaTime = rawDelta;
    deltaTime = rawDelta * timeScale;
    time += deltaTime;
    unscaledTime += rawDelta;
    ++frameCount;
  }
};

}  // namespace engine
