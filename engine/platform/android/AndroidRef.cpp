/*
 * Gives a counted reference back to its bridge exactly once: Reset clears the handle after
 * releasing it, and move assignment empties the source.
 */
#include "engine/platform/android/AndroidRef.h"

#include "engine/platform/android/AndroidBridge.h"

namespace engine {

AndroidRef& AndroidRef::operator=(AndroidRef&& other) noexcept {
  if (this != &other) {
    Reset();
    bridge_ = other.bridge_;
    object_ = other.object_;
    other.object_ = {};
  }
  return *this;
}

void AndroidRef::Reset() {
  if (!object_.isNone() && bridge_) bridge_->Release(object_);
  object_ = {};
}

}  // namespace engine
