#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/RunContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/Demo.h"
#include "game/services/GameAd.h"
#include "game/services/ServiceStandIns.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using Strings = std::vector<std::string>;

class ShadowsocksAppTest : public ServicesFixture {};

TEST_F(ShadowsocksAppTest, InitAtEveryLevelLoadRegistersTheStateListenerOnce) {
  for (int load = 0; load < 3; ++load) ShadowsocksApp::init();
  EXPECT_TRUE(ShadowsocksApp::bound());
  EXPECT_EQ(vpn()->stateListeners(), 1);
  EXPECT_EQ(vpn()->Count("addOnStateListener"), 1);
  ShadowsocksApp::instance()->requestDialog();
  EXPECT_EQ(vpn()->Count("requestDialog"), 1);
  EXPECT_TRUE(engine::Log::Contains("game over"));
  // The state field is read through, the other calls are forwarded by name.
  vpn()->ReportState(4);
  vpn()->Drain();
  EXPECT_EQ(ShadowsocksApp::instance()->getStateValue(), 4);
  ShadowsocksApp::instance()->setBandwidthTimeout(500);
  ShadowsocksApp::instance()->startConnectAidl();
  ShadowsocksApp::instance()->startVPN();
  vpn()->Drain();
  const Strings calls = vpn()->calls();
  EXPECT_EQ(Strings(calls.end() - 3, calls.end()),
            (Strings{"setBandwidthTimeout", "startConnectAidl", "startVPN"}));
  EXPECT_EQ(ShadowsocksApp::instance()->getStateValue(), 2) << "startVPN connects";
}

TEST_F(ShadowsocksAppTest, WithoutTheLibraryEveryCallIsHarmlessAndTheDialogOnlyLogs) {
  // The library's object is not there: the field holds null.
  vpn()->SetPresent(false);
  ShadowsocksApp::init();
  EXPECT_FALSE(ShadowsocksApp::bound());
  ShadowsocksApp::instance()->requestDialog();
  ShadowsocksApp::instance()->toggle();
  EXPECT_EQ(ShadowsocksApp::instance()->getStateValue(), 0);
  EXPECT_TRUE(engine::Log::Contains("game over"));
  EXPECT_TRUE(vpn()->calls().empty());
  EXPECT_EQ(vpn()->stateListeners(), 0);
  // Found at a later level load.
  vpn()->SetPresent(true);
  ShadowsocksApp::init();
  EXPECT_TRUE(ShadowsocksApp::bound());
  EXPECT_EQ(vpn()->stateListeners(), 1);

  // No library class at all: the bridge says so once; toasts do nothing.
  ShadowsocksApp::Unbind();
  engine::DesktopAndroidBridge::RegisterStandIn(VpnLibraryStandIn::kBridgeClass, {});
  engine::RunContext::Current().SetAndroid(std::make_unique<engine::DesktopAndroidBridge>());
  bridge = nullptr;
  ShadowsocksApp::init();
  ShadowsocksApp::showToast("hello");
  ShadowsocksApp::instance()->requestDialog();
  EXPECT_FALSE(ShadowsocksApp::bound());
  EXPECT_TRUE(Traced("toast").empty());
  RegisterServiceStandIns();  // the library again, for the tests after this one
}

TEST_F(ShadowsocksAppTest, StateChangesBecomeToastsOnTheMainThreadAndConnectedReloadsAdverts) {
  ShadowsocksApp::init();
  Frame();
  // From the library's own thread: nothing shows until the main thread's next frame.
  vpn()->ReportState(3);
  vpn()->Drain();
  EXPECT_TRUE(vpn()->toasts().empty());
  Frame();
  EXPECT_EQ(vpn()->toasts(), Strings{"Quarn state changed 3,"});

  // Connected without adverts: the toast ends at the comma, and nothing reloads.
  vpn()->ReportState(2);
  vpn()->Drain();
  Frame();
  EXPECT_EQ(vpn()->toasts().back(), "Quarn state changed 2,");
  EXPECT_TRUE(network->calls().empty());

  // With the advertising component: its text, then the reload's toasts.
  network->initialized = true;
  world().CreateObject("App")->AddComponent<GameAd>();
  network->ClearCalls();
  vpn()->ReportState(2);
  vpn()->Drain();
  Frame();
  const Strings toasts = vpn()->toasts();
  ASSERT_GE(toasts.size(), 3u);
  EXPECT_EQ(Strings(toasts.end() - 3, toasts.end()),
            (Strings{"Quarn state changed 2,App (GameAd)", "准备重新加载广告", "重新加载广告"}));
  EXPECT_EQ(network->Count("LoadInterstitial"), 1);
  EXPECT_EQ(network->Count("CreateBanner"), 1);
}

TEST_F(ShadowsocksAppTest, TheDemoScreenShowsStateAndTrafficFromTheLibrarysThread) {
  ShadowsocksApp::init();
  engine::GameObject* screen = world().CreateObject("Demo");
  engine::GameObject* buttonObject = world().CreateObject("Button", screen->transform());
  auto* button = buttonObject->AddComponent<engine::Button>();
  auto* label =
      world().CreateObject("Label", buttonObject->transform())->AddComponent<engine::Text>();
  auto* traffic =
      world().CreateObject("Traffic", screen->transform())->AddComponent<engine::Text>();
  auto* demo = screen->AddComponent<Demo>();
  demo->button = button;
  demo->text = traffic;
  Frame();
  EXPECT_TRUE(vpn()->hasConnectionListener());

  const struct {
    int state;
    const char* text;
  } cases[] = {{0, "默认状态"}, {1, "连接中"}, {2, "已连接"},
               {3, "停止中"},   {4, "已停止"}, {7, ""}};
  for (const auto& c : cases) {
    label->text = "unchanged";
    vpn()->ReportState(c.state);
    vpn()->Drain();
    EXPECT_EQ(label->text, "unchanged") << "not from the library's thread";
    Frame();
    EXPECT_EQ(label->text, c.text) << c.state;
  }
  vpn()->ReportTraffic(1, 10, 20, 300, 400);
  vpn()->Drain();
  Frame();
  EXPECT_EQ(traffic->text, "300\n400\n10/s\n20/s\n");
  demo->onButtonClick();
  EXPECT_EQ(vpn()->Count("toggle"), 1);
}

// The library keeps reporting from its own thread while the game runs and then goes, without
// waiting for the reports on their way: each report that reaches the game is one toast, on the
// main thread, in the order reported, and none lands once the game is gone.
TEST_F(ShadowsocksAppTest, ReportsWhileTheGameGoesBecomeToastsInOrderAndNoneAfter) {
  ShadowsocksApp::init();
  Frame();
  std::atomic<bool> stop{false};
  std::atomic<int> reported{0};
  std::thread library([&, run = &engine::RunContext::Current()] {
    engine::RunScope bound(*run);  // the thread works for the test's run
    // States 2 and up, past "connected"'s reload: what matters here is the hand-over.
    for (int state = 5; !stop.load(); ++state) {
      vpn()->ReportState(state);
      ++reported;
      if (state % 32 == 0) std::this_thread::yield();
    }
  });
  while (reported.load() < 100) Frame();
  // A loaded machine may run the library's thread late: the game goes once reports arrive.
  for (int frames = 0; frames < 1000000 && vpn()->toastCount() == 0; ++frames) Frame();
  for (int frames = 0; frames < 20; ++frames) Frame();
  eng.reset();  // reports still on their way
  ShadowsocksApp::Unbind();
  const int shownBeforeTheEnd = vpn()->toastCount();
  // A new run that has not made its queue yet: nothing of the old one arrives.
  eng = std::make_unique<engine::Engine>();
  eng->world().SetWallClock(&clock);
  for (int frames = 0; frames < 10; ++frames) Frame();
  stop = true;
  library.join();
  vpn()->Drain();
  Frame();

  EXPECT_GT(shownBeforeTheEnd, 0);
  // The stand-in keeps the latest toasts only; those kept follow the ones it let go.
  const Strings toasts = vpn()->toasts();
  EXPECT_EQ(vpn()->toastCount(), shownBeforeTheEnd);
  ASSERT_FALSE(toasts.empty());
  int last = 4 + shownBeforeTheEnd - static_cast<int>(toasts.size());
  for (const std::string& toast : toasts) {
    const std::string prefix = "Quarn state changed ";
    ASSERT_EQ(toast.rfind(prefix, 0), 0u) << toast;
    const int state = std::stoi(toast.substr(prefix.size()));
    EXPECT_EQ(state, last + 1) << "a report was lost, repeated or reordered";
    last = state;
  }
}

}  // namespace
