#pragma once
#include <mutex>

#include "engine/platform/android/AndroidRef.h"
#include "engine/platform/desktop/AndroidStandIn.h"

namespace engine {

class DesktopAndroidBridge;

/// The desktop stand-in of the app's player class (AndroidBridge::PlayerClass): one activity
/// object, made at the first read of "currentActivity" and kept while the bridge lives.
class PlayerActivityStandIn final : public AndroidStandIn {
 public:
  PlayerActivityStandIn(DesktopAndroidBridge& bridge, AndroidName playerClass);

  bool Construct(AndroidObject self, AndroidArgs args) override;
  std::optional<AndroidResult> GetStaticField(AndroidName field) override;

 private:
  DesktopAndroidBridge& bridge_;
  const AndroidName playerClass_;
  const AndroidName currentActivity_;
  std::once_flag made_;
  AndroidRef activity_;
};

}  // namespace engine
