#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/android/AndroidRef.h"
#include "engine/platform/desktop/AndroidStandIn.h"
#include "engine/platform/desktop/EventThread.h"
#include "engine/trace/RecentList.h"

namespace engine {
class DesktopAndroidBridge;
}  // namespace engine

/// The desktop stand-in of the Android VPN library's bridge class: its singleton object in the
/// static field "instance", the static "showToast", and the instance calls the game makes.
/// State changes reach the registered listeners ("onChanged" on every state listener,
/// "onStateChanged" on the connection listener) on the library's own thread, as on a phone;
/// tests may have them come on the calling thread instead. "requestDialog" is recorded; the
/// dialog is left unanswered unless `dialogConnects` is set. Toasts are trace lines
/// {"kind":"toast","text":...}; callers show toasts from the main thread.
class VpnLibraryStandIn final : public engine::AndroidStandIn {
 public:
  static constexpr std::string_view kBridgeClass = "com.hotbone.vpn.VpnBridge";
  static constexpr std::string_view kStateListener = "com.hotbone.vpn.OnStateListener";
  static constexpr std::string_view kConnectionListener = "com.hotbone.vpn.ShadowsocksListener";

  explicit VpnLibraryStandIn(engine::DesktopAndroidBridge& bridge);
  ~VpnLibraryStandIn() override;

  /// The stand-in of a run's bridge, when that is the desktop one and has it registered.
  static VpnLibraryStandIn* Installed(engine::AndroidBridge& bridge);

  bool Construct(engine::AndroidObject self, engine::AndroidArgs args) override;
  std::optional<engine::AndroidResult> Call(engine::AndroidObject self, engine::AndroidName method,
                                            engine::AndroidArgs args) override;
  std::optional<engine::AndroidResult> CallStatic(engine::AndroidName method,
                                                  engine::AndroidArgs args) override;
  std::optional<engine::AndroidResult> GetField(engine::AndroidObject self,
                                                engine::AndroidName field) override;
  std::optional<engine::AndroidResult> GetStaticField(engine::AndroidName field) override;

  // Settings and script.
  /// Whether the library's object is there (false: "instance" holds null).
  void SetPresent(bool present);
  /// The dialog's answer: connect (states 1 then 2) when set.
  void SetDialogConnects(bool connects);
  void SetDelivery(engine::Delivery delivery);
  /// Where someone can answer (the window), "requestDialog" opens the permission dialog and
  /// leaves it open until AnswerDialog (no longer once granted); otherwise it is answered at once
  /// by `dialogConnects`.
  void SetDialogInteractive(bool interactive);
  bool dialogOpen() const;
  /// The user answers the open dialog: the permission report, then the connection if granted.
  /// False when no dialog is open.
  bool AnswerDialog(bool connect);
  /// Toasts shown so far, and the latest one's text (empty when none).
  int toastCount() const;
  std::string lastToast() const;
  /// The library reports a state change (0 idle, 1 connecting, 2 connected, 3 stopping,
  /// 4 stopped) to its listeners.
  void ReportState(int32_t state);
  void ReportPermission(bool accept);
  void ReportTraffic(int64_t profileId, int64_t txRate, int64_t rxRate, int64_t txTotal,
                     int64_t rxTotal);
  /// Waits until the reports handed to the library's thread have been delivered.
  void Drain() { thread_.Drain(); }
  /// Reports for the library's thread wait for Drain (engine::EventThread::SetStepped).
  void SetStepped(bool stepped) { thread_.SetStepped(stepped); }

  // What the game did.
  int stateListeners() const;
  bool hasConnectionListener() const;
  /// The latest instance calls by name, in order ("requestDialog", "toggle", ...), and how
  /// many of them were to `method`; the latest toasts. A session keeps the last 512 of each.
  std::vector<std::string> calls() const;
  int Count(std::string_view method) const;
  std::vector<std::string> toasts() const;

 private:
  void Deliver(engine::AndroidName method, std::vector<engine::AndroidValue> args,
               bool toStateListeners, bool toConnectionListener);
  void Connect(bool on);

  engine::DesktopAndroidBridge& bridge_;
  const engine::AndroidName bridgeClass_;
  mutable std::mutex mutex_;
  bool present_ = true;
  bool dialogConnects_ = false;
  bool dialogInteractive_ = false;
  bool dialogOpen_ = false;
  bool granted_ = false;
  engine::Delivery delivery_ = engine::Delivery::OwnThread;
  int32_t state_ = 0;
  engine::AndroidRef object_;
  std::vector<engine::AndroidRef> stateListeners_;
  engine::AndroidRef connectionListener_;
  engine::RecentList<std::string> calls_{512};
  engine::RecentList<std::string> toasts_{512};
  engine::EventThread thread_;  // last: joined before the rest goes
};
