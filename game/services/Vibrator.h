#pragma once
#include <string_view>

/// Makes the phone vibrate through the app's vibration tool on the Android side. Keeps no state:
/// every call makes its own tool object and drops it afterwards.
class Vibrator {
 public:
  /// The vibration tool of the app's Android side.
  static constexpr std::string_view kToolClass = "com.vorn.vibrate.VibratorTool";
  /// Its request: (activity, 64-bit integer strength).
  static constexpr std::string_view kSetVibratorMethod = "setVibrator";

  /// Hands the tool the strength `Intensity` x 10, truncated toward zero. Main thread; no
  /// result and no failure path (a missing tool is the bridge's to log).
  static void SetVibrator(float Intensity = 1.0f);
};
