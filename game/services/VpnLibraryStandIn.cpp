#include "game/services/VpnLibraryStandIn.h"

#include <algorithm>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/trace/Trace.h"

using engine::AndroidArgs;
using engine::AndroidBridge;
using engine::AndroidKind;
using engine::AndroidName;
using engine::AndroidObject;
using engine::AndroidRef;
using engine::AndroidResult;
using engine::AndroidValue;
using engine::Delivery;
using engine::DesktopAndroidBridge;

namespace {

bool IsObjectOrNull(AndroidArgs args) {
  return args.size() == 1 && (args[0].is(AndroidKind::Object) || args[0].isNull());
}

}  // namespace

VpnLibraryStandIn::VpnLibraryStandIn(DesktopAndroidBridge& bridge)
    : bridge_(bridge), bridgeClass_(kBridgeClass) {}

// Queued reports hold `this` and read the listeners, so they are delivered while the members still
// exist.
VpnLibraryStandIn::~VpnLibraryStandIn() { thread_.Drain(); }

bool VpnLibraryStandIn::Construct(AndroidObject, AndroidArgs args) { return args.empty(); }

// Does not drop an object already made: after false and then true, "instance" gives the same
// object again.
void VpnLibraryStandIn::SetPresent(bool present) {
  std::lock_guard<std::mutex> lock(mutex_);
  present_ = present;
}

void VpnLibraryStandIn::SetDialogConnects(bool connects) {
  std::lock_guard<std::mutex> lock(mutex_);
  dialogConnects_ = connects;
}

// Read once per report, so a change leaves reports already queued on the library's thread where
// they are.
void VpnLibraryStandIn::SetDelivery(Delivery delivery) {
  std::lock_guard<std::mutex> lock(mutex_);
  delivery_ = delivery;
}

void VpnLibraryStandIn::SetDialogInteractive(bool interactive) {
  std::lock_guard<std::mutex> lock(mutex_);
  dialogInteractive_ = interactive;
}

bool VpnLibraryStandIn::dialogOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dialogOpen_;
}

// Closing the dialog under the lock lets one answer through; a second finds it closed and returns
// false. Accepting reports the permission, then states 1 and 2; declining reports the permission
// alone and leaves the state as it was.
bool VpnLibraryStandIn::AnswerDialog(bool connect) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!dialogOpen_) return false;
    dialogOpen_ = false;
    granted_ = granted_ || connect;
  }
  bridge_.run()
      .trace()
      .Record("sdk")
      .Str("sdk", "vpn")
      .Str("event", connect ? "dialogAccepted" : "dialogDeclined");
  ReportPermission(connect);
  if (connect) Connect(true);
  return true;
}

VpnLibraryStandIn* VpnLibraryStandIn::Installed(AndroidBridge& installed) {
  auto* bridge = dynamic_cast<DesktopAndroidBridge*>(&installed);
  if (!bridge) return nullptr;
  static const AndroidName name(kBridgeClass);
  return dynamic_cast<VpnLibraryStandIn*>(bridge->StandIn(name));
}

int VpnLibraryStandIn::toastCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(toasts_.total());
}

std::string VpnLibraryStandIn::lastToast() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return toasts_.empty() ? std::string() : toasts_.back();
}

// Two kinds of empty answer: nullopt for a field that is not known here, an empty result for
// "instance" while the library is absent. The object is made on the first read and kept for later
// ones.
std::optional<AndroidResult> VpnLibraryStandIn::GetStaticField(AndroidName field) {
  static const AndroidName instance("instance");
  if (field != instance) return std::nullopt;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!present_) return AndroidResult();
  if (object_.isNone()) {
    lock.unlock();
    AndroidRef made = bridge_.NewObject(bridgeClass_);
    lock.lock();
    // The lock was open during NewObject, so another thread may have stored its object meanwhile.
    // The first one stored stays, which keeps "instance" a singleton.
    if (object_.isNone()) object_ = std::move(made);
  }
  return AndroidResult::Object(bridge_.Hold(object_.get()));
}

std::optional<AndroidResult> VpnLibraryStandIn::CallStatic(AndroidName method, AndroidArgs args) {
  static const AndroidName showToast("showToast");
  if (method != showToast || args.size() != 1 || !args[0].is(AndroidKind::String)) {
    return std::nullopt;
  }
  const std::string text(args[0].asString());
  bridge_.run().trace().Record("toast").Str("text", text);
  std::lock_guard<std::mutex> lock(mutex_);
  toasts_.push_back(text);
  return AndroidResult();
}

// "getStateValue" is read as a field, despite its name. It gives the state last set, which can run
// ahead of what listeners have heard: after a connect it may already be 2 while the report of 1 is
// still queued.
std::optional<AndroidResult> VpnLibraryStandIn::GetField(AndroidObject, AndroidName field) {
  static const AndroidName stateValue("getStateValue");
  if (field != stateValue) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  return AndroidResult::Plain(AndroidValue::Int(state_));
}

// Under the lock it only decides what to do; the connecting itself waits until the lock is
// released, because reporting a state locks again.
std::optional<AndroidResult> VpnLibraryStandIn::Call(AndroidObject, AndroidName method,
                                                     AndroidArgs args) {
  const std::string_view name = method.str();
  const bool none = args.empty();
  bool connect = false, disconnect = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (name == "addOnStateListener" && IsObjectOrNull(args)) {
      // A reference that comes back empty is not stored, though the call is still recorded.
      // Duplicates are not filtered: a listener added twice is told twice.
      if (AndroidRef held = bridge_.Hold(args[0].asObject()); !held.isNone()) {
        stateListeners_.push_back(std::move(held));
      }
    } else if (name == "setShadowsocksListener" && IsObjectOrNull(args)) {
      // One slot, so a new connection listener replaces the previous one.
      connectionListener_ = bridge_.Hold(args[0].asObject());
    } else if (name == "setBandwidthTimeout" && args.size() == 1 && args[0].is(AndroidKind::Long)) {
    } else if (none && name == "requestDialog") {
      if (dialogInteractive_) {
        // As on a phone, the permission is asked for until it is granted.
        dialogOpen_ = !granted_;
      } else {
        // Answered at once without a permission report, and `granted_` stays unchanged; a set
        // answer goes straight to states 1 and 2.
        connect = dialogConnects_;
      }
    } else if (none && name == "toggle") {
      // Connecting or connected turns off, anything else turns on: from 0 a toggle ends in 2, the
      // next one in 4, and a third in 2 again.
      connect = state_ != 2 && state_ != 1;
      disconnect = !connect;
    } else if (none && name == "startVPN") {
      connect = true;
    } else if (none && name == "stopVPN") {
      disconnect = true;
    } else if (!(none && (name == "testConnection" || name == "startConnectAidl"))) {
      // Returns before the call is recorded, so unknown names and wrong arguments do not show up
      // in calls().
      return std::nullopt;
    }
    calls_.push_back(std::string(name));
  }
  if (name == "requestDialog")
    bridge_.run().trace().Record("sdk").Str("sdk", "vpn").Str("event", name);
  if (connect) Connect(true);
  if (disconnect) Connect(false);
  return AndroidResult();
}

void VpnLibraryStandIn::Connect(bool on) {
  ReportState(on ? 1 : 3);
  ReportState(on ? 2 : 4);
}

// The state is stored on the caller's thread before any listener hears of it. State listeners are
// then told ahead of the connection listener, as two separate deliveries.
void VpnLibraryStandIn::ReportState(int32_t state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
  }
  static const AndroidName onChanged("onChanged");
  static const AndroidName onStateChanged("onStateChanged");
  Deliver(onChanged, {AndroidValue::Int(state)}, true, false);
  Deliver(onStateChanged, {AndroidValue::Int(state)}, false, true);
}

void VpnLibraryStandIn::ReportPermission(bool accept) {
  static const AndroidName onPermissionChanged("onPermissionChanged");
  Deliver(onPermissionChanged, {AndroidValue::Bool(accept)}, true, false);
}

void VpnLibraryStandIn::ReportTraffic(int64_t profileId, int64_t txRate, int64_t rxRate,
                                      int64_t txTotal, int64_t rxTotal) {
  static const AndroidName trafficUpdated("trafficUpdated");
  Deliver(trafficUpdated,
          {AndroidValue::Long(profileId), AndroidValue::Long(txRate), AndroidValue::Long(rxRate),
           AndroidValue::Long(txTotal), AndroidValue::Long(rxTotal)},
          false, true);
}

void VpnLibraryStandIn::Deliver(AndroidName method, std::vector<AndroidValue> args,
                                bool toStateListeners, bool toConnectionListener) {
  Delivery delivery;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    delivery = delivery_;
  }
  // The targets are looked up when the report runs, not when it is queued: a listener registered
  // in between still gets it, and a replaced connection listener does not.
  auto send = [this, method, args = std::move(args), toStateListeners, toConnectionListener] {
    // Fresh references, taken under the lock and used outside it: a listener may call back.
    std::vector<AndroidRef> targets;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (toStateListeners) {
        for (const AndroidRef& l : stateListeners_) targets.push_back(bridge_.Hold(l.get()));
      }
      if (toConnectionListener && !connectionListener_.isNone()) {
        targets.push_back(bridge_.Hold(connectionListener_.get()));
      }
    }
    for (const AndroidRef& t : targets) bridge_.Call(t.get(), method, args);
  };
  if (delivery == Delivery::OwnThread) {
    thread_.Post(std::move(send));
  } else {
    // Runs the listeners before returning, so a caller must not hold the mutex here.
    send();
  }
}

int VpnLibraryStandIn::stateListeners() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(stateListeners_.size());
}

bool VpnLibraryStandIn::hasConnectionListener() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !connectionListener_.isNone();
}

std::vector<std::string> VpnLibraryStandIn::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_.ToVector();
}

// Counts within the kept calls, so the answer stops at 512: after 600 toggles and nothing else it
// is 512.
int VpnLibraryStandIn::Count(std::string_view method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), method));
}

std::vector<std::string> VpnLibraryStandIn::toasts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return toasts_.ToVector();
}
