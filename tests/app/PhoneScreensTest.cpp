/*
 * Drives PhoneScreens, the overlays laid over the game for an advert, a VPN permission dialog and
 * a toast, and checks what they draw and whether they cover the game. The fixture puts a desktop
 * Android bridge and ad network into the current RunContext and renders an Engine into a backend
 * that only collects text. A test sets something off through the bridge or the network, runs a
 * Frame, then reads covering() and the collected texts. Those texts date from the last draw, so a
 * tap or clock change needs another Frame before it is checked.
 */
#include "app/PhoneScreens.h"
#include "engine/run/RunContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAdNetwork.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "game/services/ServiceStandIns.h"
#include "game/services/VpnLibraryStandIn.h"

namespace {

// One size serves the engine, the taps and the button layout; if they differed, taps would miss
// the buttons.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class TextsSeen final : public engine::RenderBackend {
 public:
  void Draw(const engine::DrawList& list) override {
    // Only the last drawn list is kept, so a text that has left the screen can be checked as
    // absent.
    texts.clear();
    for (const engine::UiItem& item : list.ui) {
      if (item.kind == engine::UiItem::Kind::Text) texts += std::string(item.text.text) + "|";
    }
  }
  std::string texts;
};

class PhoneScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterServiceStandIns();
    auto fresh = std::make_unique<engine::DesktopAndroidBridge>();
    // The RunContext takes ownership below; this plain pointer is good until TearDown replaces the
    // bridge with null.
    bridge = fresh.get();
    engine::RunContext::Current().SetAndroid(std::move(fresh));
    engine::DesktopAdNetworkConfig config;
    config.closeWhenDone = false;
    // With no delays, one Pump after each request is enough and the clock need not move.
    config.initDelay = 0;
    config.loadDelay = 0;
    auto network = std::make_unique<engine::DesktopAdNetwork>(config, &clock);
    ads = network.get();
    engine::RunContext::Current().SetAds(std::move(network));
    engine::EngineConfig engineConfig;
    engineConfig.screenWidth = kWidth;
    engineConfig.screenHeight = kHeight;
    eng = std::make_unique<engine::Engine>(engineConfig);
    render = std::make_unique<engine::RenderSystem>(backend);
    render->Attach(eng->world());
  }
  // The world must still exist for Detach, so the engine goes second. The RunContext outlives the
  // fixture, so the network, which was given the address of `clock`, is dropped here.
  void TearDown() override {
    render->Detach(eng->world());
    eng.reset();
    engine::RunContext::Current().SetAds(nullptr);
    engine::RunContext::Current().SetAndroid(nullptr);
  }
  VpnLibraryStandIn& Vpn() {
    static const engine::AndroidName name(VpnLibraryStandIn::kBridgeClass);
    return *dynamic_cast<VpnLibraryStandIn*>(bridge->StandIn(name));
  }
  // One window frame: the network's events (the game pumps it each frame), the screens
  // refreshed, then the frame drawn.
  void Frame(PhoneScreens& phone) {
    ads->Pump();
    phone.Update(*render, clock.Now());
    // The step does not advance `clock`, so for the screens time passes only when a test sets it.
    eng->Step(1.0f / 60);
  }
  // The middle of the overlay's button `i`.
  engine::Vec2 Button(int i, int count) {
    engine::Overlay shape;
    for (int b = 0; b < count; ++b) shape.AddButton("x");
    return engine::OverlayLayout::Of(shape, kWidth, kHeight).buttonAt[i];
  }

  engine::ManualClock clock;
  engine::DesktopAndroidBridge* bridge = nullptr;
  engine::DesktopAdNetwork* ads = nullptr;
  TextsSeen backend;
  std::unique_ptr<engine::Engine> eng;
  // Declared after `backend` and `eng`, so it is destroyed before them.
  std::unique_ptr<engine::RenderSystem> render;
};

TEST_F(PhoneScreensTest, AnAdvertCoversTheGameUntilItsCloseButtonIsPressed) {
  ads->SetSdkKey("key");
  ads->InitializeSdk();
  ads->Pump();
  ads->LoadInterstitial("unit");
  ads->Pump();
  ASSERT_TRUE(ads->IsInterstitialReady("unit"));
  PhoneScreens phone(engine::RunContext::Current(), true);
  ads->ShowInterstitial("unit", "EndAd");
  Frame(phone);
  EXPECT_TRUE(phone.covering());
  EXPECT_NE(backend.texts.find("ADVERT|Ends in 5 s|"), std::string::npos) << backend.texts;
  EXPECT_EQ(backend.texts.find("CLOSE"), std::string::npos) << "no close button before the end";
  // Aimed where the button will appear once the countdown is over.
  phone.Tap(Button(0, 1), kWidth, kHeight);
  Frame(phone);
  EXPECT_TRUE(phone.covering()) << "a tap before the countdown's end closes nothing";

  // The advert was shown with 5 s to go, so this is the exact end, which already counts as over.
  clock.Set(5.0);
  Frame(phone);
  EXPECT_NE(backend.texts.find("CLOSE"), std::string::npos) << backend.texts;
  phone.Tap({10, 10}, kWidth, kHeight);
  Frame(phone);
  EXPECT_TRUE(phone.covering()) << "a tap beside the button closes nothing";
  phone.Tap(Button(0, 1), kWidth, kHeight);
  Frame(phone);
  EXPECT_FALSE(phone.covering());
  EXPECT_EQ(backend.texts.find("ADVERT"), std::string::npos) << backend.texts;
}

TEST_F(PhoneScreensTest, TheVpnDialogWaitsForAnAnswerAndIsNotAskedAgainOnceGranted) {
  PhoneScreens phone(engine::RunContext::Current(), true);
  static const engine::AndroidName bridgeClass(VpnLibraryStandIn::kBridgeClass);
  static const engine::AndroidName instance("instance");
  static const engine::AndroidName requestDialog("requestDialog");
  Vpn().SetDelivery(engine::Delivery::MainThread);
  engine::AndroidResult held = bridge->GetStaticField(bridgeClass, instance);
  ASSERT_EQ(held.kind(), engine::AndroidKind::Object);
  const engine::AndroidRef object = held.TakeObject();

  bridge->Call(object.get(), requestDialog);
  Frame(phone);
  EXPECT_TRUE(phone.covering());
  EXPECT_NE(backend.texts.find("Allow a VPN connection?"), std::string::npos) << backend.texts;
  phone.Tap(Button(1, 2), kWidth, kHeight);  // CANCEL
  Frame(phone);
  EXPECT_FALSE(phone.covering());
  // The state reads 0 after CANCEL and 2 after OK below.
  EXPECT_EQ(bridge->GetField(object.get(), engine::AndroidName("getStateValue")).value().asInt(),
            0);

  bridge->Call(object.get(), requestDialog);
  Frame(phone);
  ASSERT_TRUE(phone.covering()) << "a declined permission is asked for again";
  phone.Tap(Button(0, 2), kWidth, kHeight);  // OK
  Frame(phone);
  EXPECT_FALSE(phone.covering());
  EXPECT_EQ(bridge->GetField(object.get(), engine::AndroidName("getStateValue")).value().asInt(),
            2);

  bridge->Call(object.get(), requestDialog);
  Frame(phone);
  EXPECT_FALSE(phone.covering()) << "a granted permission is not asked for again";
}

TEST_F(PhoneScreensTest, AToastShowsForTwoSeconds) {
  PhoneScreens phone(engine::RunContext::Current(), true);
  static const engine::AndroidName bridgeClass(VpnLibraryStandIn::kBridgeClass);
  const engine::AndroidValue text[] = {engine::AndroidValue::String("Connected")};
  bridge->CallStatic(bridgeClass, engine::AndroidName("showToast"), text);
  Frame(phone);
  EXPECT_NE(backend.texts.find("Connected|"), std::string::npos) << backend.texts;
  EXPECT_FALSE(phone.covering()) << "a toast takes no taps";
  // The toast was first drawn before the clock moved, so 1.9 and 2.1 fall on either side of its
  // two seconds.
  clock.Set(1.9);
  Frame(phone);
  EXPECT_NE(backend.texts.find("Connected|"), std::string::npos);
  clock.Set(2.1);
  Frame(phone);
  EXPECT_EQ(backend.texts.find("Connected"), std::string::npos);
}

}  // namespace
