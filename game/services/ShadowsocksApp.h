#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/android/AndroidName.h"
#include "engine/platform/android/AndroidRef.h"
#include "game/services/OnStateListener.h"
#include "game/services/ShadowsocksListener.h"

/// The bridge to the Android VPN library: calls by name to the library's bridge class and its
/// singleton object. The level flow binds it at every level load (init) and asks for the
/// library's dialog at the end of every match. Every instance operation does nothing while
/// the bridge is unbound, so the game runs on without the library. Main thread, apart from
/// the listeners, which the library calls on its own threads.
class ShadowsocksApp {
 public:
  /// The state listener the bridge registers: every state change becomes a toast, and the
  /// connected state (2) reloads the adverts. Entered on the library's thread; the work is
  /// handed to the main thread.
  class OnStateListenerImpl : public Common::OnStateListener {
   public:
    void onChanged(int32_t state) override;
    /// The toast's text for `state` (main thread: it reads the advertising component).
    static std::string ToastText(int32_t state);
  };

  /// The one bridge object, made when first asked for.
  static ShadowsocksApp* instance();
  /// Binds the bridge once the library's object is there; returns at once when bound. Never
  /// fails: a missing library leaves it unbound and the next call tries again.
  static void init();
  /// A short message on screen through the library (nothing without the library).
  static void showToast(const std::string& text);
  /// Whether init has found the library's object.
  static bool bound();
  /// Drops every reference into the Android bridge and leaves the bridge unbound, so that the
  /// Android bridge can be replaced (tests; a new run in the same process).
  static void Unbind();

  std::shared_ptr<OnStateListenerImpl> onStateListenerImpl;

  void addOnStateListener(std::shared_ptr<Common::OnStateListener> listener);
  void testConnection();
  /// Logs "game over", then asks the library for its dialog when bound.
  void requestDialog();
  void startConnectAidl();
  int32_t getStateValue();
  void setShadowsocksListener(std::shared_ptr<ShadowsocksListener> listener);
  void setBandwidthTimeout(int64_t timeout);
  void toggle();
  void startVPN();
  void stopVPN();

 private:
  ShadowsocksApp() = default;

 public:
  struct RunState;

 private:
  /// Calls `method` on the library's object when bound.
  void Forward(std::string_view method);
  /// Hands `proxy` to the library through `method`, keeping the proxy's object alive.
  void Register(std::string_view method, std::shared_ptr<engine::AndroidProxy> proxy);

  std::vector<engine::AndroidRef> proxies_;
};
