/*
 * Answers a read of the current-activity field from one shared object, built on the first such
 * read, and gives no answer for other fields.
 */
#include "engine/platform/desktop/PlayerActivityStandIn.h"

#include "engine/platform/desktop/DesktopAndroidBridge.h"

namespace engine {

PlayerActivityStandIn::PlayerActivityStandIn(DesktopAndroidBridge& bridge, AndroidName playerClass)
    : bridge_(bridge),
      playerClass_(playerClass),
      currentActivity_(AndroidBridge::kCurrentActivityField) {}

bool PlayerActivityStandIn::Construct(AndroidObject, AndroidArgs args) { return args.empty(); }

std::optional<AndroidResult> PlayerActivityStandIn::GetStaticField(AndroidName field) {
  if (field != currentActivity_) return std::nullopt;
  // Reads may come from several threads: call_once makes the others wait until the one object is
  // stored.
  std::call_once(made_, [this] { activity_ = bridge_.NewObject(playerClass_); });
  return AndroidResult::Object(bridge_.Hold(activity_.get()));
}

}  // namespace engine
