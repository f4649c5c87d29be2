/*
 * Reaches the VPN library by name through the run's Android bridge. init fetches the library's
 * singleton into a reference kept per run, and holding that reference is what "bound" means: the
 * instance calls test it first and skip the library without it. Listeners go the other way,
 * wrapped as proxy objects that are kept until Unbind. State changes arrive on the library's
 * thread and pass through Loom's queue to the main thread.
 */
#include "game/services/ShadowsocksApp.h"

#include <exception>
#include <iostream>
#include <string>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "engine/trace/Log.h"
#include "game/services/GameAd.h"
#include "game/services/Loom.h"
#include "game/services/VpnLibraryStandIn.h"

namespace {

const engine::AndroidName& JavaClass() {
  static const engine::AndroidName name(VpnLibraryStandIn::kBridgeClass);
  return name;
}

engine::AndroidBridge& Bridge() { return engine::RunContext::Current().android(); }

}  // namespace

// What the bridge keeps for one run. A run's own state goes before its services, so the
// references are released into the bridge that made them.
struct ShadowsocksApp::RunState {
  // Members are destroyed in reverse order, so `app` and the proxies it holds go before the
  // library's object.
  engine::AndroidRef java;
  std::unique_ptr<ShadowsocksApp> app;
};

namespace {

engine::AndroidRef& JavaInstance() {
  return engine::RunContext::Current().Local<ShadowsocksApp::RunState>().java;
}

}  // namespace

ShadowsocksApp* ShadowsocksApp::instance() {
  std::unique_ptr<ShadowsocksApp>& app = engine::RunContext::Current().Local<RunState>().app;
  // The constructor is private, so std::make_unique could not call it.
  if (!app) app.reset(new ShadowsocksApp());
  return app.get();
}

bool ShadowsocksApp::bound() { return !JavaInstance().isNone(); }

void ShadowsocksApp::init() {
  // Besides saving work, this keeps a second listener from being registered, which would show each
  // state change twice.
  if (bound()) return;
  try {
    ShadowsocksApp* app = instance();
    // The state listener hands its work to the main-thread queue, which must exist before
    // the library's thread first calls.
    Common::Loom::Initialize();
    static const engine::AndroidName field("instance");
    // The reference must be stored before the listener is added, because Register does nothing
    // while unbound.
    JavaInstance() = Bridge().GetStaticField(JavaClass(), field).TakeObject();
    app->onStateListenerImpl = std::make_shared<OnStateListenerImpl>();
    app->addOnStateListener(app->onStateListenerImpl);
  } catch (const std::exception& e) {
    std::cout << "ShadowsocksApp.init failed: " << e.what() << std::endl;
    // The failure may have come after the object was found, while adding the listener. Dropping
    // the reference makes the next init repeat the whole sequence rather than return early with no
    // listener.
    JavaInstance().Reset();
  }
}

void ShadowsocksApp::Unbind() {
  JavaInstance().Reset();
  // Looks at the stored pointer instead of calling instance(), which would create the object just
  // to clear it. The object itself stays, so pointers to it remain valid.
  if (ShadowsocksApp* app = engine::RunContext::Current().Local<RunState>().app.get()) {
    app->proxies_.clear();
    app->onStateListenerImpl.reset();
  }
}

// Calls a static method of the bridge class, so it needs no singleton and does not ask whether the
// bridge is bound.
void ShadowsocksApp::showToast(const std::string& text) {
  static const engine::AndroidName method("showToast");
  const engine::AndroidValue args[] = {engine::AndroidValue::String(text)};
  Bridge().CallStatic(JavaClass(), method, args);
}

void ShadowsocksApp::Forward(std::string_view method) {
  if (!bound()) return;
  Bridge().Call(JavaInstance().get(), engine::AndroidName(method));
}

void ShadowsocksApp::Register(std::string_view method,
                              std::shared_ptr<engine::AndroidProxy> proxy) {
  if (!bound() || !proxy) return;
  engine::AndroidBridge& bridge = Bridge();
  // The local reference holds the proxy object during the call, and it moves to proxies_ only once
  // the call has returned, so a call that throws leaves nothing behind.
  engine::AndroidRef object = bridge.NewProxy(std::move(proxy));
  const engine::AndroidValue args[] = {engine::AndroidValue::Object(object.get())};
  bridge.Call(JavaInstance().get(), engine::AndroidName(method), args);
  proxies_.push_back(std::move(object));
}

void ShadowsocksApp::addOnStateListener(std::shared_ptr<Common::OnStateListener> listener) {
  Register("addOnStateListener", std::move(listener));
}

void ShadowsocksApp::setShadowsocksListener(std::shared_ptr<ShadowsocksListener> listener) {
  Register("setShadowsocksListener", std::move(listener));
}

void ShadowsocksApp::testConnection() { Forward("testConnection"); }

void ShadowsocksApp::requestDialog() {
  engine::Log::Info("game over");
  Forward("requestDialog");
}

void ShadowsocksApp::startConnectAidl() { Forward("startConnectAidl"); }

int32_t ShadowsocksApp::getStateValue() {
  // The 0 for an unbound bridge looks like a state of 0 from the library; bound() tells them
  // apart.
  if (!bound()) return 0;
  static const engine::AndroidName field("getStateValue");
  return Bridge().GetField(JavaInstance().get(), field).value().asInt();
}

void ShadowsocksApp::setBandwidthTimeout(int64_t timeout) {
  if (!bound()) return;
  static const engine::AndroidName method("setBandwidthTimeout");
  const engine::AndroidValue args[] = {engine::AndroidValue::Long(timeout)};
  Bridge().Call(JavaInstance().get(), method, args);
}

void ShadowsocksApp::toggle() { Forward("toggle"); }
void ShadowsocksApp::startVPN() { Forward("startVPN"); }
void ShadowsocksApp::stopVPN() { Forward("stopVPN"); }

// Without an advertising component the text ends at the comma: "Quarn state changed 2,".
std::string ShadowsocksApp::OnStateListenerImpl::ToastText(int32_t state) {
  std::string text = "Quarn state changed " + std::to_string(state) + ",";
  // The engine's text for a component: its object's name and, in parentheses, its type.
  if (GameAd* ad = GameAd::ins()) {
    text += ad->gameObject()->name() + " (" + std::string(ad->TypeName()) + ")";
  }
  return text;
}

void ShadowsocksApp::OnStateListenerImpl::onChanged(int32_t state) {
  Common::OnStateListener::onChanged(state);
  // On the library's thread: the toast reads the advertising component and the reload
  // touches the game, so both run on the main thread, in this order.
  Common::Loom::QueueOnMainThread([state] {
    showToast(ToastText(state));
    if (state == 2) {
      if (GameAd* ad = GameAd::ins()) ad->ReloadAd();
    }
  });
}
