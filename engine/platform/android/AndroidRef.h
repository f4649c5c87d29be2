#pragma once
#include "engine/platform/android/AndroidValue.h"

namespace engine {

class AndroidBridge;

/// One reference to an Android object: the object lives while some reference to it does. Move
/// only; dropping it (or Reset) lets the bridge free the object's slot for reuse.
class AndroidRef {
 public:
  AndroidRef() = default;
  /// Takes over a reference the bridge has already counted.
  AndroidRef(AndroidBridge* bridge, AndroidObject object) : bridge_(bridge), object_(object) {}
  AndroidRef(AndroidRef&& other) noexcept : bridge_(other.bridge_), object_(other.object_) {
    other.object_ = {};
  }
  AndroidRef& operator=(AndroidRef&& other) noexcept;
  AndroidRef(const AndroidRef&) = delete;
  AndroidRef& operator=(const AndroidRef&) = delete;
  ~AndroidRef() { Reset(); }

  AndroidObject get() const { return object_; }
  bool isNone() const { return object_.isNone(); }
  void Reset();

 private:
  AndroidBridge* bridge_ = nullptr;
  AndroidObject object_;
};

}  // namespace engine
