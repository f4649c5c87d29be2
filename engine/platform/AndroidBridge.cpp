#include "engine/platform/AndroidBridge.h"

#include "engine/platform/DesktopAndroidBridge.h"

namespace engine {
namespace {

std::unique_ptr<AndroidBridge>& Installed() {
  static std::unique_ptr<AndroidBridge> bridge;
  return bridge;
}

}  // namespace

AndroidRef AndroidBridge::CurrentActivity() {
  static const AndroidName playerClass(kPlayerClass);
  static const AndroidName activityField(kCurrentActivityField);
  return GetStaticField(playerClass, activityField).TakeObject();
}

AndroidBridge& AndroidBridge::Instance() {
  auto& bridge = Installed();
  if (!bridge) bridge = std::make_unique<DesktopAndroidBridge>();
  return *bridge;
}

void AndroidBridge::Set(std::unique_ptr<AndroidBridge> bridge) { Installed() = std::move(bridge); }

}  // namespace engine
