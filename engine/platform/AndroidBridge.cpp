/*
 * Keeps the process-wide player class name, reads the current activity through it, and gives the
 * run context its bridge, a desktop one unless another was set.
 */
#include "engine/platform/AndroidBridge.h"

#include <atomic>

#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/run/RunContext.h"

namespace engine {
namespace {
std::atomic<AndroidName> playerClass;
}  // namespace

void AndroidBridge::SetPlayerClass(std::string_view className) {
  playerClass.store(AndroidName(className));
}

AndroidName AndroidBridge::PlayerClass() { return playerClass.load(); }

AndroidRef AndroidBridge::CurrentActivity() {
  static const AndroidName activityField(kCurrentActivityField);
  // One atomic read, so the emptiness test and the field read use the same name even if another
  // thread sets it meanwhile.
  const AndroidName player = PlayerClass();
  if (player.empty()) return {};
  return GetStaticField(player, activityField).TakeObject();
}

AndroidBridge& RunContext::android() {
  if (!android_) SetAndroid(std::make_unique<DesktopAndroidBridge>());
  return *static_cast<AndroidBridge*>(android_.get());
}

void RunContext::SetAndroid(std::unique_ptr<AndroidBridge> service) {
  if (service) service->run_ = this;
  // Drops the context's share of the previous bridge.
  android_ = std::shared_ptr<AndroidBridge>(std::move(service));
}

}  // namespace engine
