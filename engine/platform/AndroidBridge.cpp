#include "engine/platform/AndroidBridge.h"

#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/run/RunContext.h"

namespace engine {
AndroidRef AndroidBridge::CurrentActivity() {
  static const AndroidName playerClass(kPlayerClass);
  static const AndroidName activityField(kCurrentActivityField);
  return GetStaticField(playerClass, activityField).TakeObject();
}

AndroidBridge& RunContext::android() {
  if (!android_)
    android_ = std::shared_ptr<AndroidBridge>(std::make_shared<DesktopAndroidBridge>());
  return *static_cast<AndroidBridge*>(android_.get());
}

void RunContext::SetAndroid(std::unique_ptr<AndroidBridge> service) {
  android_ = std::move(service);
}

AndroidBridge& AndroidBridge::Instance() { return RunContext::Current().android(); }

void AndroidBridge::Set(std::unique_ptr<AndroidBridge> service) {
  RunContext::Current().SetAndroid(std::move(service));
}

}  // namespace engine
