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
  if (!android_) SetAndroid(std::make_unique<DesktopAndroidBridge>());
  return *static_cast<AndroidBridge*>(android_.get());
}

void RunContext::SetAndroid(std::unique_ptr<AndroidBridge> service) {
  if (service) service->run_ = this;
  android_ = std::shared_ptr<AndroidBridge>(std::move(service));
}

}  // namespace engine
