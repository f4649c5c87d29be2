#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/AndroidStandIn.h"

namespace engine {

/// The Android bridge of desktop runs: class names resolve, through a process-wide registry, to
/// stand-ins that whoever owns the Android class registers (the engine registers its player
/// class). Each bridge makes its own stand-in of a class at the first use of the name, so a new
/// bridge starts from fresh stand-in state. Objects live in a generation-checked handle table
/// whose freed slots are reused. The table may be used from any thread; stand-ins are called
/// outside its lock.
class DesktopAndroidBridge final : public AndroidBridge {
 public:
  /// Makes a stand-in for one bridge. It must not call the bridge while being made.
  using Factory = std::function<std::unique_ptr<AndroidStandIn>(DesktopAndroidBridge&)>;
  /// Registers (or replaces) the stand-in of `className` for bridges that have not used the name.
  /// An empty factory, or one that makes nothing, leaves the class missing (as on a phone
  /// without it).
  static void RegisterStandIn(std::string_view className, Factory factory);

  DesktopAndroidBridge() = default;
  ~DesktopAndroidBridge() override;

  AndroidRef NewObject(AndroidName className, AndroidArgs args = {}) override;
  AndroidResult Call(AndroidObject target, AndroidName method, AndroidArgs args = {}) override;
  AndroidResult CallStatic(AndroidName className, AndroidName method,
                           AndroidArgs args = {}) override;
  AndroidResult GetStaticField(AndroidName className, AndroidName field) override;
  AndroidResult GetField(AndroidObject target, AndroidName field) override;
  AndroidRef NewProxy(std::shared_ptr<AndroidProxy> proxy) override;
  AndroidRef Hold(AndroidObject object) override;
  void Release(AndroidObject object) override;

  /// This bridge's stand-in of `className`, made on first use; null when none is registered.
  AndroidStandIn* StandIn(AndroidName className);
  /// Objects alive now.
  size_t liveObjects() const;

 private:
  enum class Problem {
    NoClass,
    NoConstructor,
    NoMethod,
    NoStaticMethod,
    NoField,
    NoStaticField,
    Released
  };

  struct Slot {
    uint32_t generation = 1;
    uint32_t refs = 0;  // 0: free
    AndroidStandIn* standIn = nullptr;
    std::shared_ptr<AndroidStandIn> owned;  // a proxy's adapter, kept while the object lives
    AndroidName className;
    uint32_t nextFree = 0;  // index + 1 of the next free slot; 0 ends the list
  };

  /// The stand-in and class of a live object, or false (logged once for `member`) when released.
  bool Lookup(AndroidObject target, AndroidName member, AndroidStandIn*& standIn,
              AndroidName& className);
  AndroidObject Allocate(AndroidStandIn* standIn, AndroidName className,
                         std::shared_ptr<AndroidStandIn> owned = nullptr);
  bool LiveLocked(AndroidObject object) const;
  void LogOnce(Problem problem, AndroidName className, AndroidName member);
  AndroidStandIn* StandInLocked(AndroidName className);

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  uint32_t firstFree_ = 0;  // index + 1; 0: none free
  size_t live_ = 0;
  std::vector<std::unique_ptr<AndroidStandIn>> standIns_;  // by class name id
  std::set<std::tuple<Problem, uint32_t, uint32_t>> logged_;
};

}  // namespace engine
