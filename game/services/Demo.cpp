/*
 * Passes button presses to ShadowsocksApp and brings its answers back to the screen. The listener
 * turns a callback's numbers into text at once, then queues a small task through Loom that writes
 * the label.
 */
#include "game/services/Demo.h"

#include "engine/scene/GameObject.h"
#include "game/services/Loom.h"
#include "game/services/ShadowsocksApp.h"

std::string Demo::StateText(int32_t state) {
  switch (state) {
    case 0:
      return "默认状态";
    case 1:
      return "连接中";
    case 2:
      return "已连接";
    case 3:
      return "停止中";
    case 4:
      return "已停止";
    default:
      return "";
  }
}

std::string Demo::TrafficText(int64_t txRate, int64_t rxRate, int64_t txTotal, int64_t rxTotal) {
  return std::to_string(txTotal) + "\n" + std::to_string(rxTotal) + "\n" + std::to_string(txRate) +
         "/s\n" + std::to_string(rxRate) + "/s\n";
}

void Demo::Start() {
  // Comes before the listener is installed, because its callbacks queue their work through Loom.
  Common::Loom::Initialize();
  listener_ = std::make_shared<ShadowsocksListenerImpl>(this);
  ShadowsocksApp::instance()->setShadowsocksListener(listener_);
}

void Demo::onButtonClick() { ShadowsocksApp::instance()->toggle(); }

void Demo::testConnectionClick() { ShadowsocksApp::instance()->testConnection(); }

void Demo::ShadowsocksListenerImpl::onStateChanged(int32_t state) {
  // The handle is only copied here; it is read on the main thread.
  engine::Ref<Demo> owner = demo;
  std::string label = StateText(state);
  // The task captures the handle and the text but not the listener, so it does not need the
  // listener to live on; if the screen is gone, it does nothing.
  Common::Loom::QueueOnMainThread([owner, label = std::move(label)] {
    Demo* d = owner.get();
    engine::Button* b = d ? d->button.get() : nullptr;
    if (!b) return;
    if (auto* t = b->gameObject()->GetComponentInChildren<engine::Text>(true)) t->text = label;
  });
}

void Demo::ShadowsocksListenerImpl::trafficUpdated(int64_t, int64_t txRate, int64_t rxRate,
                                                   int64_t txTotal, int64_t rxTotal) {
  engine::Ref<Demo> owner = demo;
  std::string figures = TrafficText(txRate, rxRate, txTotal, rxTotal);
  Common::Loom::QueueOnMainThread([owner, figures = std::move(figures)] {
    Demo* d = owner.get();
    if (engine::Text* t = d ? d->text.get() : nullptr) t->text = figures;
  });
}
