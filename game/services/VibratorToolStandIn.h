#pragma once
#include <cstdint>
#include <mutex>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/AndroidStandIn.h"

/// Desktop stand-in of the app's vibration tool: the device's vibrator is the trace, one
/// {"kind":"vibrate","value":N} line per "setVibrator" request. Counts tool objects and
/// requests and keeps the last request, so tests can see what reached the phone's side.
class VibratorToolStandIn final : public engine::AndroidStandIn {
 public:
  struct Request {
    engine::AndroidObject activity;
    int64_t value = 0;
  };

  explicit VibratorToolStandIn(engine::AndroidBridge& bridge);

  bool Construct(engine::AndroidObject self, engine::AndroidArgs args) override;
  std::optional<engine::AndroidResult> Call(engine::AndroidObject self, engine::AndroidName method,
                                            engine::AndroidArgs args) override;

  int toolsMade() const;
  int requests() const;
  Request lastRequest() const;

 private:
  engine::AndroidBridge& bridge_;  // its run's, whose trace it writes
  const engine::AndroidName setVibrator_;
  mutable std::mutex mutex_;
  int toolsMade_ = 0;
  int requests_ = 0;
  Request last_;
};
