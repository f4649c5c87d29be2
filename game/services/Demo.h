#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/ShadowsocksListener.h"

/// A small test screen for the VPN library: a button that toggles the VPN and shows its state,
/// a second button that tests the connection, and a label with the traffic figures.
class Demo : public engine::Component {
 public:
  /// The library's connection listener for this screen. Its texts are built on the library's
  /// thread; the screen changes on the main thread.
  class ShadowsocksListenerImpl : public ShadowsocksListener {
   public:
    explicit ShadowsocksListenerImpl(Demo* owner) : demo(owner) {}
    void onStateChanged(int32_t state) override;
    void trafficUpdated(int64_t profileId, int64_t txRate, int64_t rxRate, int64_t txTotal,
                        int64_t rxTotal) override;
    engine::Ref<Demo> demo;
  };

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> text;

  /// The text the state button shows for a library state ("" for codes it does not know).
  static std::string StateText(int32_t state);
  /// The traffic label's text: totals, then rates per second, one per line.
  static std::string TrafficText(int64_t txRate, int64_t rxRate, int64_t txTotal, int64_t rxTotal);

  void Start() override;
  void onButtonClick();
  void testConnectionClick();
  std::string_view TypeName() const override { return "Demo"; }

 private:
  std::shared_ptr<ShadowsocksListenerImpl> listener_;
};
