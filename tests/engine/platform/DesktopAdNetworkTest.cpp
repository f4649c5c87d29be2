/*
 * Runs the desktop advert network on a hand-set clock and checks which events it reports, when,
 * and on which thread. Requests are made on the test thread, At moves the clock and pumps, and the
 * recorder turns what arrives into lines that the test takes away and compares. Loading needs a
 * started network, which takes a key, an initialize call and a pump once the start delay has
 * passed. When events come on the network's own thread, the tests drain them before reading the
 * lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/desktop/DesktopAdNetwork.h"
#include "engine/time/Time.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Writes every event as a line, and the thread it came on.
class Recorder final : public AdNetworkListener {
 public:
  void OnSdkInitialized() override { Add("initialized"); }
  void OnAdLoaded(AdFormat f, std::string_view) override { Add(Name(f) + " loaded"); }
  void OnAdLoadFailed(AdFormat f, std::string_view, const AdError& e) override {
    Add(Name(f) + " load failed " + std::to_string(e.code));
  }
  void OnAdDisplayed(AdFormat f, std::string_view) override { Add(Name(f) + " displayed"); }
  void OnAdDisplayFailed(AdFormat f, std::string_view, const AdError& e) override {
    Add(Name(f) + " display failed " + std::to_string(e.code));
  }
  void OnAdHidden(AdFormat f, std::string_view) override { Add(Name(f) + " hidden"); }
  void OnAdReceivedReward(std::string_view, std::string_view, int) override { Add("reward"); }

  // Swaps the lines out under the lock, so that an expectation covers just what came since the
  // last call. The thread ids are left in place and keep growing.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;

 private:
  static std::string Name(AdFormat f) { return std::string(AdFormatName(f)); }
  // Can run on the network's delivery thread while the test thread is in Take, hence the lock.
  void Add(std::string line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(line));
    threads.push_back(std::this_thread::get_id());
  }
};

using Lines = std::vector<std::string>;

class DesktopAdNetworkTest : public ::testing::Test {
 protected:
  // A second call destroys the earlier network. The clock keeps its time, so a test that starts
  // another network first sets it back to 0.
  void Make(DesktopAdNetworkConfig config) {
    network = std::make_unique<DesktopAdNetwork>(config, &clock);
    network->AddListener(&recorder);
  }
  // Leaves the network initialized and the recorder empty. The clock is set to initDelay itself,
  // not moved on by it, so the clock should stand at 0 on entry or the start would come too soon
  // or too late.
  void Started(DesktopAdNetworkConfig config = {}) {
    Make(config);
    network->SetSdkKey("key");
    network->InitializeSdk();
    At(config.initDelay);
    ASSERT_EQ(recorder.Take(), Lines{"initialized"});
  }
  /// Moves the clock to `t` seconds after the start, and pumps.
  void At(double t) {
    clock.Set(t);
    network->Pump();
  }
  void TearDown() override {
    // Some tests have removed the recorder already, so this can be a second removal.
    if (network) network->RemoveListener(&recorder);
  }

  ManualClock clock;
  Recorder recorder;
  // Declared last so that it is destroyed first, while the clock and the recorder it was given
  // pointers to still exist.
  std::unique_ptr<DesktopAdNetwork> network;
};

TEST_F(DesktopAdNetworkTest, StartsAfterItsDelayAndOnlyWithAKey) {
  DesktopAdNetworkConfig config;
  config.initDelay = 1.5;
  Make(config);
  network->InitializeSdk();
  At(10);
  EXPECT_TRUE(recorder.Take().empty()) << "no key, no answer";
  network->SetSdkKey("key");
  // The delay counts from this call, made at 10, and not from the refused one at 0: 10 + 1.5 =
  // 11.5, so the pump at 11 is still silent.
  network->InitializeSdk();
  At(11);
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_FALSE(network->IsInitialized());
  At(11.5);
  EXPECT_EQ(recorder.Take(), Lines{"initialized"});
  EXPECT_TRUE(network->IsInitialized());
}

TEST_F(DesktopAdNetworkTest, LoadsFinishAfterTheirDelayAndFailWithTheGivenCode) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 2;
  // No load is filled, so the one below must fail, and it does so when its delay ends: asked for
  // at 0, answered at 2 and not at 1.9.
  config.fill = 0;
  config.failureCode = AdErrorCode::kNoNetwork;
  Started(config);
  network->LoadInterstitial("i");
  At(1.9);
  EXPECT_TRUE(recorder.Take().empty());
  At(2.0);
  EXPECT_EQ(recorder.Take(), Lines{"interstitial load failed -1009"});
  EXPECT_FALSE(network->IsInterstitialReady("i"));
}

TEST_F(DesktopAdNetworkTest, FillDrawsReplayForTheSameSeed) {
  // Plays 40 loads on a fresh network and returns one digit for each, 1 for filled and 0 for not.
  // The clock stays at 0 throughout, so the seed is the only thing that differs between calls.
  auto draws = [this](uint64_t seed) {
    DesktopAdNetworkConfig config;
    config.initDelay = 0;
    config.loadDelay = 0;
    config.fill = 0.5;
    config.seed = seed;
    clock.Set(0);
    Started(config);
    std::string outcome;
    for (int i = 0; i < 40; ++i) {
      network->LoadRewarded("r");
      At(0);
      outcome += network->IsRewardedReady("r") ? '1' : '0';
      // A filled advert is used up, shown and closed, so that the next round loads again instead
      // of finding one ready.
      if (network->IsRewardedReady("r")) {
        network->ShowRewarded("r", "p");
        network->Close();
        At(0);
      }
      recorder.Take();
    }
    // Detached here because the next call replaces this network.
    network->RemoveListener(&recorder);
    return outcome;
  };
  const std::string a = draws(7);
  EXPECT_EQ(draws(7), a);
  // Both outcomes must occur; a network that filled every load, or none, would also pass the
  // comparison above.
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a.find('1'), std::string::npos);
}

TEST_F(DesktopAdNetworkTest, ARewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 1;
  config.rewardedLength = 15;
  config.closeWhenDone = false;  // the user closes it
  Started(config);
  network->LoadRewarded("r");
  At(1);
  EXPECT_EQ(recorder.Take(), Lines{"rewarded loaded"});
  network->ShowRewarded("r", "EndRewardsAd");
  EXPECT_TRUE(recorder.Take().empty()) << "answered at the next pump, not inside the call";
  At(2);
  EXPECT_EQ(recorder.Take(), Lines{"rewarded displayed"});
  AdScreen s = network->screen();
  EXPECT_TRUE(s.showing);
  EXPECT_EQ(s.placement, "EndRewardsAd");
  // Shown at 1 with a length of 15, so at 2 there are 15 - (2 - 1) = 14 seconds left, and the
  // reward falls due at 1 + 15 = 16. Time runs from the call, not from the pump that reported the
  // display.
  EXPECT_DOUBLE_EQ(s.countdown, 14) << "it has been up since the call at 1";
  EXPECT_TRUE(s.closeButton) << "a rewarded advert can be left early";
  EXPECT_FALSE(s.rewardEarned);
  At(15.9);
  EXPECT_TRUE(recorder.Take().empty());
  At(16);
  EXPECT_EQ(recorder.Take(), Lines{"reward"});
  EXPECT_TRUE(network->screen().rewardEarned);
  // Closing is accepted at once, but the hidden event waits for the next pump.
  EXPECT_TRUE(network->Close());
  At(17.1);
  EXPECT_EQ(recorder.Take(), Lines{"rewarded hidden"});
  EXPECT_FALSE(network->screen().showing);

  // Left early: hidden, no reward.
  network->LoadRewarded("r");
  At(18.1);
  network->ShowRewarded("r", "p");
  At(19);
  EXPECT_TRUE(network->Close());
  // Well past 18.1 + 15 = 33.1, when the reward would have come had the advert stayed up.
  At(40);
  EXPECT_EQ(recorder.Take(), (Lines{"rewarded loaded", "rewarded displayed", "rewarded hidden"}));
}

TEST_F(DesktopAdNetworkTest, AnInterstitialClosesOnlyAfterItsCountdownAndHeadlessRunsCloseItThen) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 0;
  config.interstitialLength = 5;
  config.closeWhenDone = false;
  Started(config);
  network->LoadInterstitial("i");
  At(0);
  network->ShowInterstitial("i", {});
  At(1);
  EXPECT_FALSE(network->screen().closeButton);
  // Shown at 0 with a length of 5: at 1 there is no close button and Close refuses, while at 6
  // both allow it.
  EXPECT_FALSE(network->Close());
  At(6);
  EXPECT_TRUE(network->screen().closeButton);
  EXPECT_TRUE(network->Close());
  // The time does not change; this pump is here to deliver the hidden event.
  At(6);
  EXPECT_EQ(recorder.Take(),
            (Lines{"interstitial loaded", "interstitial displayed", "interstitial hidden"}));
  network->RemoveListener(&recorder);

  config.closeWhenDone = true;
  clock.Set(0);
  Started(config);
  network->LoadInterstitial("i");
  At(0);
  network->ShowInterstitial("i", {});
  At(0);
  // Nobody calls Close in this run: the network hides the advert itself as soon as the countdown
  // reaches 0, at 0 + 5.
  At(5);
  EXPECT_EQ(recorder.Take(),
            (Lines{"interstitial loaded", "interstitial displayed", "interstitial hidden"}));
}

TEST_F(DesktopAdNetworkTest, ShowingWhatIsNotThereFailsWithTheNetworksCodes) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 0;
  Started(config);
  network->ShowInterstitial("i", {});
  At(0);
  // A refused show is reported as an event at the next pump, just like a successful one. Code -24
  // is for an advert that was not loaded.
  EXPECT_EQ(recorder.Take(), Lines{"interstitial display failed -24"});
  network->LoadInterstitial("i");
  network->LoadRewarded("r");
  At(0);
  network->ShowInterstitial("i", {});
  // This one is loaded, but the interstitial from the line before already has the screen, so it
  // fails with -23 instead of -24.
  network->ShowRewarded("r", "p");
  At(0);
  EXPECT_EQ(recorder.Take(), (Lines{"interstitial loaded", "rewarded loaded",
                                    "interstitial displayed", "rewarded display failed -23"}));
}

TEST_F(DesktopAdNetworkTest, TheBannerShowsOnceLoaded) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 1;
  Started(config);
  // Creating the banner also starts its load, which is why no load call follows and the answer
  // comes at 1.
  network->CreateBanner("b", BannerPosition::BottomCenter);
  network->ShowBanner("b");
  EXPECT_FALSE(network->screen().bannerVisible) << "not loaded yet";
  At(1);
  EXPECT_EQ(recorder.Take(), Lines{"banner loaded"});
  network->ShowBanner("b");
  EXPECT_TRUE(network->screen().bannerVisible);
  network->DestroyBanner("b");
  EXPECT_FALSE(network->screen().bannerVisible);
}

// The win panel asks whether a rewarded advert is ready every frame, and the SDK is pumped
// every frame: neither allocates while nothing happens.
TEST_F(DesktopAdNetworkTest, ReadyQueriesAndQuietPumpsAllocateNothing) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 0;
  Started(config);
  const std::string unit = "fedcba9876543210";  // longer than a short-string buffer
  network->LoadRewarded(unit);
  // Another id of the same length, so asking for an interstitial under the rewarded unit's id must
  // still say no.
  network->LoadInterstitial("0123456789abcdef");
  At(0);
  recorder.Take();
  bool ready = true;
  // Counted only after the loads have been answered and the recorder emptied, so that their
  // allocations stay out of the sum.
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    // Once an answer is wrong, ready stays false and the queries are skipped; the check of ready
    // at the end therefore also shows that all 100 rounds asked.
    ready = ready && network->IsRewardedReady(unit) && !network->IsInterstitialReady(unit);
    network->Pump();
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_TRUE(ready);
}

TEST_F(DesktopAdNetworkTest, EventsCanArriveOnTheNetworksOwnThread) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 0;
  config.delivery = Delivery::OwnThread;
  Make(config);
  network->SetSdkKey("key");
  network->InitializeSdk();
  network->LoadInterstitial("i");  // ignored: not started yet
  At(0);
  network->LoadInterstitial("i");
  At(0);
  // Waits for the delivery thread, as the lines and the ids read below are written there.
  network->DrainEvents();
  EXPECT_EQ(recorder.Take(), (Lines{"initialized", "interstitial loaded"}));
  ASSERT_EQ(recorder.threads.size(), 2u);
  for (std::thread::id id : recorder.threads) EXPECT_NE(id, std::this_thread::get_id());
}

// Events keep arriving on the network's thread while a listener is removed, and then goes at
// once, as the game's advertising component does when its scene is torn down: once Remove has
// returned the listener is called no more, and the listener that stays gets every event, in
// order.
TEST_F(DesktopAdNetworkTest, AListenerRemovedWhileEventsAreOnTheirWayIsNeverCalledAgain) {
  DesktopAdNetworkConfig config;
  config.initDelay = 0;
  config.loadDelay = 0;
  config.delivery = Delivery::OwnThread;
  Make(config);
  network->SetSdkKey("key");
  network->InitializeSdk();
  At(0);
  network->DrainEvents();
  ASSERT_EQ(recorder.Take(), Lines{"initialized"});
  std::atomic<bool> removed{false};
  // Counts calls that reach the leaving listener after its removal has returned. Both atomics
  // belong to the test, so they outlive that listener.
  std::atomic<int> lateCalls{0};
  struct Leaving final : AdNetworkListener {
    Leaving(std::atomic<bool>* r, std::atomic<int>* late) : removed(r), lateCalls(late) {}
    void OnAdLoaded(AdFormat, std::string_view) override {
      if (removed->load()) ++*lateCalls;
    }
    std::atomic<bool>* removed;
    std::atomic<int>* lateCalls;
  };
  // Called before the leaving one and slow, so that the removal comes while an event is
  // being handed round.
  struct Slow final : AdNetworkListener {
    void OnAdLoaded(AdFormat, std::string_view) override {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  } slow;
  network->AddListener(&slow);
  auto leaving = std::make_unique<Leaving>(&removed, &lateCalls);
  network->AddListener(leaving.get());
  constexpr int kRounds = 200;
  double t = 0;
  for (int round = 0; round < kRounds; ++round) {
    // A load answered at the next pump, and shown, so that the unit can load again.
    network->LoadInterstitial("i");
    At(t += 0.01);
    if (round == kRounds / 2) {
      network->RemoveListener(leaving.get());
      // Set after RemoveListener has returned and not before, because a call still running during
      // the removal is allowed.
      removed = true;
      leaving.reset();  // gone at once, with events still queued for the thread
    }
    network->ShowInterstitial("i", "p");
    At(t += 0.01);
    At(t += 10);  // past the countdown: a headless network closes it
  }
  network->DrainEvents();
  // This listener is a local of the test and goes before the fixture's network does, so it must be
  // detached here.
  network->RemoveListener(&slow);
  EXPECT_EQ(lateCalls.load(), 0);
  const Lines lines = recorder.Take();
  // Each round gives loaded, displayed and hidden, so 200 rounds give 600 lines. Asserted, because
  // the loop below indexes up to 3 * 199 + 2 = 599.
  ASSERT_EQ(lines.size(), static_cast<size_t>(3 * kRounds));
  for (int round = 0; round < kRounds; ++round) {
    EXPECT_EQ(lines[3 * round], "interstitial loaded") << round;
    EXPECT_EQ(lines[3 * round + 1], "interstitial displayed") << round;
    EXPECT_EQ(lines[3 * round + 2], "interstitial hidden") << round;
  }
}

}  // namespace
