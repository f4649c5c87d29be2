#include "game/services/Vibrator.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/run/RunContext.h"
#include "game/core/GameSettings.h"

namespace {

// Truncation toward zero as the Android side's own float-to-long conversion does it: NaN gives
// 0 and values beyond the range give its ends, where a plain cast would be undefined.
int64_t TruncateToLong(float v) {
  constexpr float kTwoTo63 = 9223372036854775808.0f;
  if (std::isnan(v)) return 0;
  if (v >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (v < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

void Vibrator::SetVibrator(float Intensity) {
  // The player may have switched it off in the settings.
  if (!GameSettings::VibrationOn()) return;
  // Interned once: the per-frame calls while aiming build no names.
  static const engine::AndroidName toolClass(kToolClass);
  static const engine::AndroidName setVibrator(kSetVibratorMethod);

  engine::AndroidBridge& bridge = engine::RunContext::Current().android();
  engine::AndroidRef tool = bridge.NewObject(toolClass);
  engine::AndroidRef activity = bridge.CurrentActivity();
  const engine::AndroidValue args[] = {
      engine::AndroidValue::Object(activity.get()),
      engine::AndroidValue::Long(TruncateToLong(Intensity * 10.0f)),
  };
  bridge.Call(tool.get(), setVibrator, args);
}
