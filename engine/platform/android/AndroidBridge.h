#pragma once
#include <memory>
#include <string_view>
#include "engine/run/RunBound.h"

#include "engine/platform/android/AndroidName.h"
#include "engine/platform/android/AndroidProxy.h"
#include "engine/platform/android/AndroidRef.h"
#include "engine/platform/android/AndroidResult.h"
#include "engine/platform/android/AndroidValue.h"

namespace engine {

/// The way to the app's Android side: objects of classes named at run time, instance and static
/// calls and field reads by name. A class, method or field that cannot be found is logged once
/// per name and the call does nothing, giving a null result (or a none reference), so callers
/// need no failure path. Objects are reached through generation-checked handles; a call on a
/// released object is refused and logged once per method, a call on none does nothing.
///
/// Calls allocate nothing once the names are interned and the handle table has grown to the
/// number of objects alive at once. String results own their text.
///
/// The desktop implementation resolves class names to stand-ins registered by the app and the
/// game; a phone build puts the platform's own implementation behind the same interface.
/// Later services build on the same calls: objects passed as arguments are handles, and a
/// game-side listener the Android side calls back is an object of the table like any other.
class AndroidBridge : public RunBound {
 public:
  /// The app's player class, whose static field "currentActivity" holds the activity: the
  /// program names it once at start-up. None until then.
  static void SetPlayerClass(std::string_view className);
  static AndroidName PlayerClass();
  static constexpr std::string_view kCurrentActivityField = "currentActivity";

  virtual ~AndroidBridge() = default;

  /// A new object of `className` built by its constructor taking `args`; none on failure.
  virtual AndroidRef NewObject(AndroidName className, AndroidArgs args = {}) = 0;
  /// Calls the instance method `method` of `target`.
  virtual AndroidResult Call(AndroidObject target, AndroidName method, AndroidArgs args = {}) = 0;
  /// Calls the static method `method` of `className`.
  virtual AndroidResult CallStatic(AndroidName className, AndroidName method,
                                   AndroidArgs args = {}) = 0;
  virtual AndroidResult GetStaticField(AndroidName className, AndroidName field) = 0;
  virtual AndroidResult GetField(AndroidObject target, AndroidName field) = 0;

  /// An Android object implementing `proxy`'s interface by calling it; the proxy lives while
  /// the object does (the game's references and the Android side's). None for no proxy.
  virtual AndroidRef NewProxy(std::shared_ptr<AndroidProxy> proxy) = 0;

  /// The activity the app runs in (a fresh read of the player class's static field each time);
  /// none while no player class is named.
  AndroidRef CurrentActivity();

  /// A further reference to a live object (none when `object` is none or released).
  virtual AndroidRef Hold(AndroidObject object) = 0;
  /// Drops one reference; AndroidRef calls this.
  virtual void Release(AndroidObject object) = 0;
};

}  // namespace engine
