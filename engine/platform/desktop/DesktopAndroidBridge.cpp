#include "engine/platform/desktop/DesktopAndroidBridge.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "engine/platform/desktop/PlayerActivityStandIn.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

// A proxy seen from the Android side: its methods are the proxy's.
class ProxyStandIn final : public AndroidStandIn {
 public:
  // Only Call is overridden, so constructing or reading a field through a proxy gets the base
  // class's refusal.
  explicit ProxyStandIn(std::shared_ptr<AndroidProxy> proxy) : proxy_(std::move(proxy)) {}
  std::optional<AndroidResult> Call(AndroidObject, AndroidName method, AndroidArgs args) override {
    return proxy_->Invoke(method, args);
  }

 private:
  std::shared_ptr<AndroidProxy> proxy_;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<uint32_t, DesktopAndroidBridge::Factory> factories;
};

// A function-local static is built at its first use, so registrations made during static
// initialisation work whatever order the files start in.
Registry& StandIns() {
  static Registry registry;
  return registry;
}

}  // namespace

void DesktopAndroidBridge::RegisterStandIn(std::string_view className, Factory factory) {
  Registry& r = StandIns();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories[AndroidName(className).id()] = std::move(factory);
}

DesktopAndroidBridge::~DesktopAndroidBridge() {
  // Stand-ins may hold references (the player class holds the activity); they release them
  // into the table, which must still be there.
  std::vector<std::unique_ptr<AndroidStandIn>> standIns;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    standIns.swap(standIns_);
  }
  standIns.clear();
}

AndroidStandIn* DesktopAndroidBridge::StandIn(AndroidName className) {
  std::lock_guard<std::mutex> lock(mutex_);
  return StandInLocked(className);
}

AndroidStandIn* DesktopAndroidBridge::StandInLocked(AndroidName className) {
  const uint32_t id = className.id();
  if (id < standIns_.size() && standIns_[id]) return standIns_[id].get();
  std::unique_ptr<AndroidStandIn> standIn;
  if (className == AndroidBridge::PlayerClass()) {
    // Whatever the program calls its player class, the desktop has its one activity.
    standIn = std::make_unique<PlayerActivityStandIn>(*this, className);
  } else {
    Registry& r = StandIns();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.factories.find(id);
    if (it == r.factories.end() || !it->second) return nullptr;
    standIn = it->second(*this);
  }
  if (!standIn) return nullptr;
  if (id >= standIns_.size()) standIns_.resize(id + 1);
  standIns_[id] = std::move(standIn);
  return standIns_[id].get();
}

size_t DesktopAndroidBridge::liveObjects() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

// Handle indices start at 1, so index 3 means slots_[2]. A handle is live only while its slot is
// in use and the generations match. The caller holds mutex_.
bool DesktopAndroidBridge::LiveLocked(AndroidObject object) const {
  if (object.isNone() || object.index > slots_.size()) return false;
  const Slot& slot = slots_[object.index - 1];
  return slot.refs > 0 && slot.generation == object.generation;
}

// Takes a slot from the free list, or appends one when the list is empty. The new object starts
// with one reference, which belongs to the AndroidRef the caller wraps around the handle. The
// first object gets index 1, generation 1; once it is released and the slot reused, the handle is
// index 1, generation 2, and the old one no longer matches.
AndroidObject DesktopAndroidBridge::Allocate(AndroidStandIn* standIn, AndroidName className,
                                             std::shared_ptr<AndroidStandIn> owned) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (firstFree_ == 0) {
    slots_.emplace_back();
    firstFree_ = static_cast<uint32_t>(slots_.size());
  }
  const uint32_t index = firstFree_;
  Slot& slot = slots_[index - 1];
  firstFree_ = slot.nextFree;
  slot.nextFree = 0;
  slot.refs = 1;
  slot.standIn = standIn;
  slot.owned = std::move(owned);
  slot.className = className;
  ++live_;
  return AndroidObject{index, slot.generation};
}

AndroidRef DesktopAndroidBridge::Hold(AndroidObject object) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!LiveLocked(object)) return {};
  // The count is raised before the AndroidRef is made, since the reference takes over a count and
  // does not add one.
  ++slots_[object.index - 1].refs;
  return AndroidRef(this, object);
}

void DesktopAndroidBridge::Release(AndroidObject object) {
  std::shared_ptr<AndroidStandIn> owned;  // a proxy goes after the lock is let go
  std::lock_guard<std::mutex> lock(mutex_);
  // Releasing a stale handle does nothing, so it cannot take a reference from the object that now
  // uses the slot.
  if (!LiveLocked(object)) return;
  Slot& slot = slots_[object.index - 1];
  if (--slot.refs > 0) return;
  // A new generation makes every handle still naming this slot stale.
  if (++slot.generation == 0) slot.generation = 1;
  slot.standIn = nullptr;
  owned = std::move(slot.owned);
  // The slot goes to the head of the list, so the one freed last is reused first.
  slot.nextFree = firstFree_;
  firstFree_ = object.index;
  --live_;
}

// Copies the fields out because another thread's Allocate may grow slots_ and move the slot. The
// pointer is used after the lock is let go, so the caller must keep its reference to the target
// until the call ends; for a proxy that reference keeps the adapter alive.
bool DesktopAndroidBridge::Lookup(AndroidObject target, AndroidName member,
                                  AndroidStandIn*& standIn, AndroidName& className) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (LiveLocked(target)) {
      const Slot& slot = slots_[target.index - 1];
      standIn = slot.standIn;
      className = slot.className;
      return true;
    }
  }
  // LogOnce locks mutex_ itself, so the scope above has to end first. The class name is left
  // empty, which gives one warning per member name for released objects.
  LogOnce(Problem::Released, AndroidName(), member);
  return false;
}

// Warns once per combination of problem, class and member in this bridge. The text is built and
// logged outside the lock.
void DesktopAndroidBridge::LogOnce(Problem problem, AndroidName className, AndroidName member) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Look first: emplace would make a node (an allocation) on every repeat.
    const auto key = std::make_tuple(problem, className.id(), member.id());
    if (logged_.count(key) != 0) return;
    logged_.insert(key);
  }
  std::string text = "Android bridge: ";
  auto quoted = [&](AndroidName name) {
    text += '"';
    text += name.str();
    text += '"';
  };
  switch (problem) {
    case Problem::NoClass:
      text += "no class ";
      quoted(className);
      break;
    case Problem::NoConstructor:
      text += "no constructor of ";
      quoted(className);
      text += " takes these arguments";
      break;
    case Problem::NoMethod:
    case Problem::NoStaticMethod:
      text += problem == Problem::NoMethod ? "no method " : "no static method ";
      quoted(member);
      text += " of ";
      quoted(className);
      text += " takes these arguments";
      break;
    case Problem::NoField:
    case Problem::NoStaticField:
      text += problem == Problem::NoField ? "no field " : "no static field ";
      quoted(member);
      text += " in ";
      quoted(className);
      break;
    case Problem::Released:
      quoted(member);
      text += " used on a released object";
      break;
  }
  Log::Warn(text);
}

AndroidRef DesktopAndroidBridge::NewObject(AndroidName className, AndroidArgs args) {
  AndroidStandIn* standIn = StandIn(className);
  if (!standIn) {
    LogOnce(Problem::NoClass, className, AndroidName());
    return {};
  }
  AndroidRef object(this, Allocate(standIn, className));
  if (!standIn->Construct(object.get(), args)) {
    LogOnce(Problem::NoConstructor, className, AndroidName());
    return {};  // dropping `object` frees its slot
  }
  return object;
}

AndroidRef DesktopAndroidBridge::NewProxy(std::shared_ptr<AndroidProxy> proxy) {
  if (!proxy) return {};
  // Read before the proxy is moved into the adapter, which leaves the pointer empty.
  const AndroidName interfaceName = proxy->interfaceName();
  auto adapter = std::make_shared<ProxyStandIn>(std::move(proxy));
  // Fetched in its own statement: within the Allocate call the move of `adapter` could be
  // evaluated first, and get() would then return null.
  AndroidStandIn* standIn = adapter.get();
  return AndroidRef(this, Allocate(standIn, interfaceName, std::move(adapter)));
}

AndroidResult DesktopAndroidBridge::Call(AndroidObject target, AndroidName method,
                                         AndroidArgs args) {
  if (target.isNone()) return {};
  AndroidStandIn* standIn = nullptr;
  AndroidName className;
  if (!Lookup(target, method, standIn, className)) return {};
  std::optional<AndroidResult> result = standIn->Call(target, method, args);
  if (!result) {
    LogOnce(Problem::NoMethod, className, method);
    return {};
  }
  return std::move(*result);
}

AndroidResult DesktopAndroidBridge::GetField(AndroidObject target, AndroidName field) {
  if (target.isNone()) return {};
  AndroidStandIn* standIn = nullptr;
  AndroidName className;
  if (!Lookup(target, field, standIn, className)) return {};
  std::optional<AndroidResult> result = standIn->GetField(target, field);
  if (!result) {
    LogOnce(Problem::NoField, className, field);
    return {};
  }
  return std::move(*result);
}

AndroidResult DesktopAndroidBridge::CallStatic(AndroidName className, AndroidName method,
                                               AndroidArgs args) {
  AndroidStandIn* standIn = StandIn(className);
  if (!standIn) {
    LogOnce(Problem::NoClass, className, AndroidName());
    return {};
  }
  std::optional<AndroidResult> result = standIn->CallStatic(method, args);
  if (!result) {
    LogOnce(Problem::NoStaticMethod, className, method);
    return {};
  }
  return std::move(*result);
}

AndroidResult DesktopAndroidBridge::GetStaticField(AndroidName className, AndroidName field) {
  AndroidStandIn* standIn = StandIn(className);
  if (!standIn) {
    // The member is left empty, so a missing class is reported once, whether it was first met by a
    // constructor, a static call or a static field.
    LogOnce(Problem::NoClass, className, AndroidName());
    return {};
  }
  std::optional<AndroidResult> result = standIn->GetStaticField(field);
  if (!result) {
    LogOnce(Problem::NoStaticField, className, field);
    return {};
  }
  return std::move(*result);
}

}  // namespace engine
