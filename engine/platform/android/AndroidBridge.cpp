/*
 * Holds the player class name for the whole process in an atomic and finds the current activity by
 * reading that class's static field.
 */
#include "engine/platform/android/AndroidBridge.h"

#include <atomic>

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
  const AndroidName player = PlayerClass();
  if (player.empty()) return {};
  // Moves the reference out, so the activity outlives the temporary result.
  return GetStaticField(player, activityField).TakeObject();
}

}  // namespace engine
