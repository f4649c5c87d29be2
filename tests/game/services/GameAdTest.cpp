#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/PauseSwitch.h"
#include "game/services/GameAd.h"
#include "tests/game/services/ServicesFixture.h"

using engine::AdError;
using engine::AdFormat;
using engine::AdNetworkListener;

namespace {

class GameAdTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // Set before the component is added, so creation meets a started SDK; ReloadAd makes no
    // network calls while this is false.
    network->initialized = true;
    // Adding the component already issues two load calls, which is why tests that count later
    // loads call ClearCalls first.
    ad = world().CreateObject("App")->AddComponent<GameAd>();
  }
  float timeScale() { return world().time().timeScale; }
  /// An event from the network, then the frame in which it reaches the game.
  void Send(const std::function<void(AdNetworkListener&)>& event,
            engine::Delivery delivery = engine::Delivery::MainThread) {
    network->Send(event, delivery);
    // Draining alone does not run the game's handlers; the frame stepped next does, so both are
    // needed before a caller checks anything.
    network->DrainEvents();
    Frame();
  }
  // Every format but Rewarded is paired with the interstitial unit, so this helper is not fit for
  // banner events.
  void Hidden(AdFormat f) {
    Send([f](AdNetworkListener& l) {
      l.OnAdHidden(f, f == AdFormat::Rewarded ? kRewarded : kInterstitial);
    });
  }
  // Marks the advert ready first, so a refusal comes from the cooldown or the level, not from
  // readiness. The arguments are the level, whether to skip the cooldown, and whether the close
  // renews the stamp.
  bool RequestInterstitial() {
    network->SetReady(AdFormat::Interstitial, true);
    return ad->OnShowInterstitialAd(1, false, true);
  }

  GameAd* ad = nullptr;
};

TEST_F(GameAdTest, CreationInstallsItselfAndLoadsBothFullScreenUnitsButNotTheBanner) {
  EXPECT_EQ(GameAd::ins(), ad);
  EXPECT_EQ(&Advertising::Current(), ad);
  // Comparing the whole list fixes the order, interstitial before rewarded, and also proves that
  // no banner call was made.
  EXPECT_EQ(network->calls(),
            (std::vector<std::string>{std::string("LoadInterstitial ") + kInterstitial,
                                      std::string("LoadRewarded ") + kRewarded}));
  // A zero stamp lets the first request through: the fixture's clock stands at 1000, far more than
  // 30 s after 0.
  EXPECT_EQ(ad->interstitialTime, 0);
  EXPECT_EQ(ad->ABcooldown, 30);
}

// One run of the interstitial cooldown against the device clock, step by step.
TEST_F(GameAdTest, InterstitialCooldownRunsFromTheLastFullScreenAdvertOnTheDeviceClock) {
  struct Step {
    double clock;
    const char* what;  // "interstitial", "rewarded close", "interstitial close"
    bool shown;        // for requests
  };
  // The close at 1010 refuses 1039 (29 s) and allows 1040 (30 s), so the limit is inclusive. The
  // rewarded close at 1050 replaces the stamp of 1045, moving the next allowed time to 1080. With
  // the clock at 900 the difference from 1080 is -180, which is below 30 and so refused.
  const Step steps[] = {
      {1000, "interstitial", true},  // the first request of a run passes
      {1010, "interstitial close", false},
      {1039, "interstitial", false},  // 29 s after the close
      {1040, "interstitial", true},   // 30 s
      {1045, "interstitial close", false},
      {1050, "rewarded close", false},  // a rewarded close restamps too
      {1060, "interstitial", false},
      {1079, "interstitial", false},
      {1080, "interstitial", true},
      {1080, "interstitial close", false},
      {900, "interstitial", false},  // the device clock set back: negative, refused
      {1109, "interstitial", false},
      {1110, "interstitial", true},
  };
  for (const Step& s : steps) {
    clock.Set(s.clock);
    const std::string at = std::string(s.what) + " at " + std::to_string(s.clock);
    if (std::string(s.what) == "interstitial") {
      const int before = network->Count("ShowInterstitial");
      EXPECT_EQ(RequestInterstitial(), s.shown) << at;
      // The count is compared as well as the return value, so a refused request must not have
      // reached the network either.
      EXPECT_EQ(network->Count("ShowInterstitial") - before, s.shown ? 1 : 0) << at;
    } else if (std::string(s.what) == "interstitial close") {
      Hidden(AdFormat::Interstitial);
    } else {
      // Only the close matters to this step, so the callback is empty and no reward is reported.
      ad->OnShowRewardsAd("EndRewardsAd", [] {});
      Hidden(AdFormat::Rewarded);
    }
  }
  EXPECT_TRUE(analytics->ads.empty()) << "refusals by the cooldown send nothing";
}

TEST_F(GameAdTest, AnInterstitialNotReadyIsAFailedShowAndStillStartsTheCooldown) {
  // Readiness has not been set here, so the request at 1000 passes the cooldown but fails for want
  // of an advert.
  EXPECT_FALSE(ad->OnShowInterstitialAd(1, false, true));
  ASSERT_EQ(analytics->ads.size(), 1u);
  EXPECT_EQ(analytics->ads[0],
            (engine::RecordingAnalytics::Ad{engine::AnalyticsAdAction::FailedShow,
                                            engine::AnalyticsAdType::Interstitial, "applovin",
                                            "InterstitialAd", engine::NoAdReason::Unknown}));
  // Only 20 s after the failed show. The helper makes an advert ready, so the refusal can come
  // only from the cooldown.
  clock.Set(1020);
  EXPECT_FALSE(RequestInterstitial());
  EXPECT_EQ(analytics->ads.size(), 1u) << "the cooldown refuses before readiness is asked";
  // The reason follows the last interstitial error.
  Send([](AdNetworkListener& l) {
    l.OnAdLoadFailed(AdFormat::Interstitial, kInterstitial, AdError{-1009, "offline"});
  });
  // Exactly 30 s after the failed show at 1000. Passing here also shows that the refusal at 1020
  // did not renew the stamp, which would leave only 10 s.
  clock.Set(1030);
  // RequestInterstitial left the format ready, so it has to be cleared again to get a second
  // failed show.
  network->SetReady(AdFormat::Interstitial, false);
  EXPECT_FALSE(ad->OnShowInterstitialAd(1, false, true));
  ASSERT_EQ(analytics->ads.size(), 2u);
  EXPECT_EQ(analytics->ads[1].reason, engine::NoAdReason::Offline);
}

TEST_F(GameAdTest, NoCooldownAndKeepTheStampAreHonouredOnce) {
  EXPECT_TRUE(RequestInterstitial());
  Hidden(AdFormat::Interstitial);
  EXPECT_EQ(ad->interstitialTime, 1000);
  clock.Set(1005);
  network->SetReady(AdFormat::Interstitial, true);
  // Five seconds after the stamp of 1000 an ordinary request would be refused; the second argument
  // lets this one pass.
  EXPECT_TRUE(ad->OnShowInterstitialAd(1, true, false)) << "no cooldown asked";
  clock.Set(1006);
  Hidden(AdFormat::Interstitial);
  EXPECT_EQ(ad->interstitialTime, 1000) << "this close keeps the stamp";
  clock.Set(1050);
  // Allowed because 50 s have passed since the kept stamp of 1000. This request asks for a new
  // stamp, so the earlier choice must not linger.
  EXPECT_TRUE(RequestInterstitial());
  Hidden(AdFormat::Interstitial);
  EXPECT_EQ(ad->interstitialTime, 1050) << "the next close restamps again";
  ad->ABlevel = 5;
  // Far beyond the cooldown, so only level 1 being below 5 can explain the refusal.
  clock.Set(2000);
  const size_t events = analytics->ads.size();
  EXPECT_FALSE(RequestInterstitial()) << "below ABlevel";
  EXPECT_EQ(analytics->ads.size(), events);
}

TEST_F(GameAdTest, StampIsTheDeviceClockToTheNearestSecondHalvesToEven) {
  const struct {
    double clock;
    // The two halves tell this rounding from others: rounding up would turn 1000.5 into 1001, and
    // cutting off the fraction would turn 1001.5 into 1001.
    const char* stamp;
  } cases[] = {{1000.4, "1000"}, {1000.5, "1000"}, {1001.5, "1002"}, {1000.6, "1001"}};
  for (const auto& c : cases) {
    clock.Set(c.clock);
    EXPECT_EQ(ad->GetTimeStamp(), c.stamp) << c.clock;
  }
}

TEST_F(GameAdTest, TheGameStandsStillWhileAFullScreenAdvertIsUp) {
  world().time().timeScale = 1.0f;
  EXPECT_TRUE(RequestInterstitial());
  // Time stops with the request itself, before the network reports the advert as displayed.
  EXPECT_EQ(timeScale(), 0.0f);
  const double before = world().time().time;
  Send([](AdNetworkListener& l) { l.OnAdDisplayed(AdFormat::Interstitial, kInterstitial); });
  // Two seconds' worth of frames; game time must not move at all, so it is compared exactly.
  Frame(120);
  EXPECT_EQ(timeScale(), 0.0f);
  EXPECT_EQ(world().time().time, before);
  Hidden(AdFormat::Interstitial);
  EXPECT_EQ(timeScale(), 1.0f);
  // A display failure gives the game back at once and reloads.
  network->SetReady(AdFormat::Rewarded, true);
  // Drops the loads made so far, so the count below covers only the reload that follows the
  // display failure.
  network->ClearCalls();
  ad->OnShowRewardsAd("EndRewardsAd", [] {});
  EXPECT_EQ(timeScale(), 0.0f);
  Send([](AdNetworkListener& l) {
    l.OnAdDisplayFailed(AdFormat::Rewarded, kRewarded, AdError{-23, "busy"});
  });
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(network->Count("LoadRewarded"), 1);
}

TEST_F(GameAdTest, TheRewardCallbackRunsOnceAtTheCloseOfAShowingThatEarnedIt) {
  int paid = 0;
  network->SetReady(AdFormat::Rewarded, true);
  ad->OnShowRewardsAd("EndRewardsAd", [&] { ++paid; });
  Send([](AdNetworkListener& l) { l.OnAdDisplayed(AdFormat::Rewarded, kRewarded); });
  Send([](AdNetworkListener& l) { l.OnAdReceivedReward(kRewarded, "coins", 1); });
  EXPECT_EQ(paid, 0) << "not before the close";
  EXPECT_EQ(timeScale(), 0.0f);
  // Moves the clock between the showing and its close, so the stamp of 1100 can only have come
  // from the close.
  clock.Set(1100);
  Hidden(AdFormat::Rewarded);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_EQ(ad->interstitialTime, 1100);
  Hidden(AdFormat::Rewarded);
  EXPECT_EQ(paid, 1) << "the callback is cleared once run";

  // Closed early without the reward: nothing runs, the callback stays for no one.
  int early = 0;
  // The reward earned by the first showing must not carry over: this one reports none, so its
  // close has to leave early at 0.
  ad->OnShowRewardsAd("EndRewardsAd", [&] { ++early; });
  network->ClearCalls();
  Hidden(AdFormat::Rewarded);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(network->Count("LoadRewarded"), 1);
  // A display failure pays nothing and reports the requested placement.
  ad->OnShowRewardsAd("SomePlacement", [&] { ++early; });
  Send([](AdNetworkListener& l) {
    l.OnAdDisplayFailed(AdFormat::Rewarded, kRewarded, AdError{204, "none"});
  });
  EXPECT_EQ(early, 0);
  ASSERT_FALSE(analytics->ads.empty());
  // The placement comes from the latest request, so the name given there must be remembered until
  // the failure arrives.
  EXPECT_EQ(analytics->ads.back().placement, "SomePlacement");
  EXPECT_EQ(analytics->ads.back().type, engine::AnalyticsAdType::RewardedVideo);
  EXPECT_EQ(analytics->ads.back().reason, engine::NoAdReason::NoFill);
}

TEST_F(GameAdTest, EventsFromAnotherThreadReachTheGameOnlyOnTheMainThreadAtTheNextFrame) {
  int paid = 0;
  std::thread::id paidOn;
  ad->OnShowRewardsAd("EndRewardsAd", [&] {
    ++paid;
    paidOn = std::this_thread::get_id();
  });
  // Both events are sent before any frame, the reward first. The close pays only if the reward has
  // been handled by then, so their order must survive the change of thread.
  network->Send([](AdNetworkListener& l) { l.OnAdReceivedReward(kRewarded, "coins", 1); },
                engine::Delivery::OwnThread);
  network->Send([](AdNetworkListener& l) { l.OnAdHidden(AdFormat::Rewarded, kRewarded); },
                engine::Delivery::OwnThread);
  network->DrainEvents();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(timeScale(), 0.0f) << "the close has not been handled yet";
  // A single frame handles both waiting events, which is why payment and the restored time scale
  // can be checked together.
  Frame();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(paidOn, std::this_thread::get_id());
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(GameAdTest, FailedLoadsRetryAfterSixtySecondsOfGameTime) {
  Send([](AdNetworkListener& l) {
    l.OnAdLoadFailed(AdFormat::Interstitial, kInterstitial, AdError{204, "no fill"});
    l.OnAdLoadFailed(AdFormat::Rewarded, kRewarded, AdError{-1001, "slow"});
    l.OnAdLoadFailed(AdFormat::Banner, kBanner, AdError{-1000, "down"});
  });
  EXPECT_EQ(ad->latestInterstitialError, 204);
  EXPECT_EQ(ad->latestRewardedVideoError, -1001);
  EXPECT_EQ(ad->latestBannerError, -1000);
  // Only the banner's failure is a failed show.
  ASSERT_EQ(analytics->ads.size(), 1u);
  EXPECT_EQ(analytics->ads[0].placement, "BannerAd");
  EXPECT_EQ(analytics->ads[0].reason, engine::NoAdReason::Offline);
  network->ClearCalls();
  world().time().timeScale = 0.0f;
  // At 60 frames a second this is about 66.7 s of frames, so a retry timed by frames or real time
  // would show up here.
  Frame(4000);  // over a minute of frames, but no game time
  EXPECT_TRUE(network->calls().empty());
  world().time().timeScale = 1.0f;
  // 3590 frames are about 59.83 s and the next 20 bring it to 60.17 s, so the retry is bracketed
  // without depending on the exact frame.
  Frame(3590);
  EXPECT_TRUE(network->calls().empty()) << "59.8 s";
  Frame(20);
  EXPECT_EQ(network->Count("LoadInterstitial"), 1);
  EXPECT_EQ(network->Count("LoadRewarded"), 1);
  // The banner is retried by creating it again, where the other two formats issue a load.
  EXPECT_EQ(network->Count("CreateBanner"), 1);
}

TEST_F(GameAdTest, ErrorCodesMapToNoAdReasons) {
  // The code -24 shows that a negative value alone does not mean offline; codes outside the known
  // ones, 0 included, give Unknown.
  const struct {
    int code;
    engine::NoAdReason reason;
  } cases[] = {{204, engine::NoAdReason::NoFill},    {-1000, engine::NoAdReason::Offline},
               {-1001, engine::NoAdReason::Offline}, {-1009, engine::NoAdReason::Offline},
               {-5001, engine::NoAdReason::Offline}, {7, engine::NoAdReason::Unknown},
               {0, engine::NoAdReason::Unknown},     {-24, engine::NoAdReason::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(GameAd::ToGAAdError(c.code), c.reason) << c.code;
}

TEST_F(GameAdTest, FailureLinesNameTheCodeWhereTheNetworkHasANameForIt) {
  Send([](AdNetworkListener& l) {
    l.OnAdLoadFailed(AdFormat::Interstitial, kInterstitial, AdError{204, "no ad"});
    l.OnAdLoadFailed(AdFormat::Banner, kBanner, AdError{7, "odd"});
  });
  // The text is matched exactly, spacing included: a named code follows "code :" and two spaces,
  // while the plain number below follows "code:" and one.
  EXPECT_TRUE(engine::Log::Contains(
      "--------quarn-script: I got InterstitialAdLoadFailedEvent, code :  NO_FILL, description "
      ": no ad"));
  EXPECT_TRUE(engine::Log::Contains(
      "--------quarn-script: I got BannerAdLoadFailedEvent, code: 7, description : odd"));
}

TEST_F(GameAdTest, TheBannerIsShownOnceLoadedAndHiddenOnRequest) {
  ad->OnShowBannerAd();
  EXPECT_EQ(network->Count("CreateBanner"), 1);
  Send([](AdNetworkListener& l) { l.OnAdLoaded(AdFormat::Banner, kBanner); });
  // Asking for the banner only creates it; the show call is expected once the load has been
  // reported.
  EXPECT_EQ(network->Count("ShowBanner"), 1);
  EXPECT_TRUE(engine::Log::Contains("--------quarn-script: I got BannerAdLoadedEvent"));
  ad->OnHideBannerAd();
  // Hiding is expected to destroy the banner, not merely to put it out of sight.
  EXPECT_EQ(network->Count("DestroyBanner"), 1);
}

TEST_F(GameAdTest, ReloadAdToastsAndReloadsOnlyWhenTheSdkHasStarted) {
  ShadowsocksApp::init();
  network->ClearCalls();
  ad->ReloadAd();
  EXPECT_EQ(vpn()->toasts(), (std::vector<std::string>{"准备重新加载广告", "重新加载广告"}));
  EXPECT_EQ(network->Count("LoadInterstitial"), 1);
  EXPECT_EQ(network->Count("LoadRewarded"), 1);
  EXPECT_EQ(network->Count("CreateBanner"), 1);

  network->initialized = false;
  network->ClearCalls();
  ad->ReloadAd();
  // The toast list is never cleared, so the first two entries are from the earlier call. The
  // second call still announces the reload, then reports that the SDK is not initialized and
  // stops.
  EXPECT_EQ(vpn()->toasts(),
            (std::vector<std::string>{"准备重新加载广告", "重新加载广告", "准备重新加载广告",
                                      "Kiv SDK 未初始化完成"}));
  EXPECT_TRUE(network->calls().empty());
}

}  // namespace

TEST_F(GameAdTest, TimeRunsOnlyOnceEveryReasonToStopItHasEnded) {
  // The user's pause and full-screen adverts each stop time for reasons of their own; the end of
  // one must not restart time another still holds, nor give back a scale saved while something else
  // held it.
  PauseSwitch pause;
  const AdError busy{engine::AdErrorCode::kFullscreenAdAlreadyShowing, "busy"};
  // Maps each step name used in the tables to its action. An ASSERT inside a lambda leaves only
  // that lambda, so the scale check after the step still runs.
  const std::map<std::string, std::function<void()>> act = {
      {"interstitial", [&] { ASSERT_TRUE(RequestInterstitial()); }},
      {"interstitial again",
       [&] {
         network->SetReady(AdFormat::Interstitial, true);
         // Skips the cooldown, so the second request is accepted while the first advert is still
         // up.
         ASSERT_TRUE(ad->OnShowInterstitialAd(1, true, true));
       }},
      {"rewarded", [&] { ad->OnShowRewardsAd("EndRewardsAd", [] {}); }},
      {"interstitial up",
       [&] {
         Send([](AdNetworkListener& l) { l.OnAdDisplayed(AdFormat::Interstitial, kInterstitial); });
       }},
      {"interstitial closed", [&] { Hidden(AdFormat::Interstitial); }},
      {"interstitial busy",
       [&] {
         Send([&](AdNetworkListener& l) {
           l.OnAdDisplayFailed(AdFormat::Interstitial, kInterstitial, busy);
         });
       }},
      {"rewarded busy",
       [&] {
         Send([&](AdNetworkListener& l) {
           l.OnAdDisplayFailed(AdFormat::Rewarded, kRewarded, busy);
         });
       }},
      {"pause", [&] { pause.Toggle(world().time()); }},
  };
  struct Step {
    const char* what;
    float scale;
  };
  // Each step gives the scale expected after it. In the third case the rewarded request and its
  // failure both leave 0, because the interstitial still holds time; only its close gives 1. The
  // pause switch is shared by all cases, so a case that toggles it must do so an even number of
  // times.
  const std::vector<std::vector<Step>> cases = {
      // Paused while an interstitial closes itself, resumed after.
      {{"interstitial", 0},
       {"interstitial up", 0},
       {"pause", 0},
       {"interstitial closed", 0},
       {"pause", 1}},
      // Paused and resumed under the advert.
      {{"interstitial", 0}, {"pause", 0}, {"pause", 0}, {"interstitial closed", 1}},
      // A second show refused because the first is still up.
      {{"interstitial", 0},
       {"interstitial up", 0},
       {"rewarded", 0},
       {"rewarded busy", 0},
       {"interstitial closed", 1}},
      {{"interstitial", 0},
       {"interstitial up", 0},
       {"interstitial again", 0},
       {"interstitial busy", 0},
       {"interstitial closed", 1}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string done;
    for (const Step& step : cases[i]) {
      // Collects the steps taken so far, so a failure message shows the whole path to the wrong
      // scale.
      done += std::string(done.empty() ? "" : ", ") + step.what;
      act.at(step.what)();
      EXPECT_EQ(timeScale(), step.scale) << "case " << i << ": " << done;
    }
    // Time runs again afterwards: a frame moves it on.
    const double before = world().time().time;
    Frame();
    // Checks that time really advances, since a scale of 1 alone would not prove it.
    EXPECT_GT(world().time().time, before) << "case " << i;
    // The same component serves every case, and the close just handled has stamped the clock;
    // without this step the next ordinary request would fall within 30 s and be refused.
    clock.Advance(100);  // past the cooldown for the next case
  }
}
