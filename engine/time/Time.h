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

/// Reasons for game time to stand still. Each owner holds and releases only its own reason,
/// and time runs again once none holds it: the end of one (a resume, an advert's close) never
/// restarts time that another still stops, and nothing saves and restores a scale that
/// another owner may have changed meanwhile.
enum class TimeHold : uint32_t {
  kUserPause = 1u << 0,         ///< the user paused the game
  kFullScreenAdvert = 1u << 1,  ///< a full-screen advert is asked for or on screen
  kAppCovered = 1u << 2,        ///< an outside SDK's own screen covers the game
  kInBackground = 1u << 3,      ///< the app is out of sight (another app, a hidden tab)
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
  /// The scale in effect: 0 while any TimeHold holds, else `runScale`. Owners of a reason to
  /// stop time go through Hold; tests may set it directly. [Limit: >= 0]
  float timeScale = 1.0f;
  /// The scale while nothing holds time. [Limit: >= 0]
  float runScale = 1.0f;
  uint32_t holds = 0;  ///< TimeHold bits now held
  double time = 0.0;   ///< scaled seconds since start, at the start of this frame
  double unscaledTime = 0.0;
  double fixedTime = 0.0;  ///< scaled time of the last physics step
  int64_t frameCount = 0;
  int targetFrameRate = -1;  ///< -1: as fast as the platform allows
  bool inFixedStep = false;  ///< true while physics-step hooks run

  /// Holds (or releases) one reason for time to stand still.
  void Hold(TimeHold reason, bool on) {
    const uint32_t bit = static_cast<uint32_t>(reason);
    holds = on ? holds | bit : holds & ~bit;
    timeScale = holds != 0 ? 0.0f : runScale;
  }
  bool held(TimeHold reason) const { return (holds & static_cast<uint32_t>(reason)) != 0; }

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
