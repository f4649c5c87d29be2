#pragma once
#include <optional>
#include <string_view>

#include "engine/platform/android/AndroidName.h"
#include "engine/platform/android/AndroidResult.h"
#include "engine/platform/android/AndroidValue.h"

namespace engine {

/// A game-side object implementing an Android listener interface: the Android side calls its
/// methods by name, on whatever thread it calls from (an implementation that touches main-
/// thread state hands the work over). AndroidBridge::NewProxy makes it an object the Android
/// side can be given.
class AndroidProxy {
 public:
  /// `interfaceName`: the fully qualified name of the Android interface.
  explicit AndroidProxy(std::string_view interfaceName) : interface_(interfaceName) {}
  virtual ~AndroidProxy() = default;

  AndroidName interfaceName() const { return interface_; }
  /// A call of `method` from the Android side. nullopt when the interface has no such method
  /// taking these arguments (the bridge logs that once).
  virtual std::optional<AndroidResult> Invoke(AndroidName method, AndroidArgs args) = 0;

 private:
  AndroidName interface_;
};

}  // namespace engine
