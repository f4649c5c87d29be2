/*
 * Drives SdkHelper through the frames of a running engine and checks what it asks of the
 * analytics, social, advertising and attribution doubles. The four doubles write into one shared
 * journal, so the order of calls across different SDKs can be compared as a plain list of lines. A
 * test sets the flags of a double, adds the helper and steps frames, since the start-up calls come
 * with the frames. It then reads the journal, the doubles' own records, the log or the world's
 * time scale.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PauseSwitch.h"
#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "game/core/MainClient.h"
#include "game/services/GameAd.h"
#include "tests/game/services/ServicesFixture.h"

using Progression = engine::RecordingAnalytics::Progression;
using engine::ProgressionStatus;

namespace {

class SdkHelperTest : public ServicesFixture {
 protected:
  // The base set-up has to run first, because world() reads the engine it creates. The helper's
  // object is left without its component, so that a test can still change settings and doubles
  // before AddHelper.
  void SetUp() override {
    ServicesFixture::SetUp();
    MainClient::ResetApplicationQuit();
    // The application root; its start-up finds no level here, which these tests do not need.
    root = world().CreateObject("App")->AddComponent<MainClient>();
    helperObject = world().CreateObject("SdkHelper");
  }
  // The flag is static and would otherwise stay on for the tests that run after this one in the
  // same process.
  void TearDown() override {
    SdkHelper::platformAsksForTracking = false;
    ServicesFixture::TearDown();
  }
  SdkHelper* AddHelper() { return helperObject->AddComponent<SdkHelper>(); }
  // Returns a copy, so a list taken before more frames are stepped does not grow with them.
  std::vector<std::string> Journal() const { return journal.lines(); }

  // Neither pointer owns its object: both objects live in the world and go with the engine in the
  // base TearDown.
  MainClient* root = nullptr;
  engine::GameObject* helperObject = nullptr;
};

TEST_F(SdkHelperTest, StartUpOrderWithAQueuedProgressionEvent) {
  // Raised before any helper exists, so the event has to wait. The journal below shows it sent
  // directly after "analytics Initialize".
  SdkHelper::OnGameStarted("3");
  EXPECT_TRUE(analytics->progressions.empty()) << "held until analytics starts";
  AddHelper();
  // Holds back the end of the social SDK's start, so the journal stops at "social Initialize",
  // without the switches or "social ActivateApp".
  social->finishAtPump = false;
  Frame();  // the before-first-frame hook
  const std::string key = std::string(86, 'K');
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "analytics UseAppVersionAsBuild",
                           "analytics Initialize",
                           "analytics ProgressionEvent 3",
                           "ads SetSdkKey " + key,
                           "ads InitializeSdk",
                           "analytics SubscribeAdRevenue",
                           "social Initialize",
                       }));
  EXPECT_EQ(analytics->progressions,
            (std::vector<Progression>{{ProgressionStatus::Start, "3", std::nullopt}}));
  EXPECT_TRUE(helperObject->persistent());
  // Ten more frames without the ready event show that the passing of time alone does not start the
  // adverts or attribution.
  Frame(10);
  EXPECT_EQ(GameAd::ins(), nullptr) << "no advertising before the network is ready";
  EXPECT_TRUE(attribution->starts().empty());

  journal.Clear();
  network->initialized = true;
  network->Send([](engine::AdNetworkListener& l) { l.OnSdkInitialized(); },
                engine::Delivery::OwnThread);
  // Waits until the network's thread has delivered the event. The null check that follows
  // therefore tests the hand-over to the main thread and does not race with the sender.
  network->DrainEvents();
  EXPECT_EQ(GameAd::ins(), nullptr) << "the ready event waits for the main thread";
  Frame();
  ASSERT_NE(GameAd::ins(), nullptr);
  EXPECT_EQ(GameAd::ins()->gameObject(), root->gameObject());
  // The journal was cleared before the event, so these are exactly the calls that readiness
  // causes: attribution first, then the three kinds of advert.
  EXPECT_EQ(Journal(), (std::vector<std::string>{
                           "attribution Start production",
                           std::string("ads LoadInterstitial ") + kInterstitial,
                           std::string("ads LoadRewarded ") + kRewarded,
                           std::string("ads CreateBanner ") + kBanner,
                       }));
  ASSERT_EQ(attribution->starts().size(), 1u);
  EXPECT_EQ(attribution->starts()[0].appToken, "abc123def456");

  // Events raised now are sent at once.
  SdkHelper::OnGameFinished(true, 5, "3");
  // A failed level still carries its score of 0, whereas a Start event has no score at all
  // (nullopt).
  SdkHelper::OnGameFinished(false, 0, "3");
  EXPECT_EQ(analytics->progressions,
            (std::vector<Progression>{{ProgressionStatus::Start, "3", std::nullopt},
                                      {ProgressionStatus::Complete, "3", 5},
                                      {ProgressionStatus::Fail, "3", 0}}));
  // The identifiers never reach the trace whole.
  for (const std::string& line : engine::RunContext::Current().trace().captured()) {
    EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_EQ(line.find("abc123def456"), std::string::npos) << line;
  }
}

TEST_F(SdkHelperTest, TheSocialSdkTurnsTrackingOffOnAndroidThenReportsTheLaunch) {
  AddHelper();
  Frame(2);  // start-up, then the social SDK's own start ends at its pump
  const std::vector<std::string> lines = Journal();
  // Stepping back four from the end needs at least four lines; the start-up calls alone already
  // give more.
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"social SetAdvertiserTrackingEnabled false",
                                            "social SetAutoLogAppEventsEnabled false",
                                            "social SetAdvertiserIDCollectionEnabled false",
                                            "social ActivateApp"}));
}

TEST_F(SdkHelperTest, AnAlreadyStartedSocialSdkOnlyReportsTheLaunch) {
  // Has to come before AddHelper, so that the helper's start-up finds the SDK already initialised.
  social->MarkInitialized();
  AddHelper();
  Frame(3);
  EXPECT_EQ(journal.IndexOf("social Initialize"), -1);
  EXPECT_NE(journal.IndexOf("social ActivateApp"), -1);
  EXPECT_EQ(journal.IndexOf("social SetAdvertiserTrackingEnabled false"), -1);
}

TEST_F(SdkHelperTest, ASocialStartUpFailureIsOneLogLineAndNoSwitches) {
  social->startUpSucceeds = false;
  AddHelper();
  Frame(3);
  EXPECT_TRUE(engine::Log::Contains("social SDK failed to initialise"));
  EXPECT_EQ(journal.IndexOf("social ActivateApp"), -1);
  EXPECT_EQ(journal.IndexOf("social SetAdvertiserTrackingEnabled false"), -1);
}

TEST_F(SdkHelperTest, TheSocialSdkCoveringTheGameSetsTheTimeScale) {
  AddHelper();
  Frame();
  // Starting from 0.5 shows that the game coming back sets the scale to 1 and does not restore the
  // earlier value. The argument of HideGame says whether the game is shown, so false is the
  // covering call.
  world().time().timeScale = 0.5f;
  social->HideGame(false);
  EXPECT_EQ(world().time().timeScale, 0.0f);
  social->HideGame(true);
  EXPECT_EQ(world().time().timeScale, 1.0f);
}

TEST_F(SdkHelperTest, TheGameShownAgainLeavesTimeStillWhileTheUserHasItPaused) {
  AddHelper();
  Frame();
  PauseSwitch pause;
  // Time runs only when the game is neither covered nor paused by the user. In the first row
  // "show" leaves the scale at 0, because the pause made while covered still holds, and the next
  // "pause" releases it to 1. In the second row the pause is released while the game is covered,
  // so only the last "show" gives 1.
  struct Step {
    const char* what;
    float scale;
  } steps[] = {{"hide", 0},  {"pause", 0}, {"show", 0},  {"pause", 1},
               {"pause", 0}, {"hide", 0},  {"pause", 0}, {"show", 1}};
  // Collects the steps taken so far, so a failure names the whole path, such as "hide, pause,
  // show".
  std::string done;
  for (const Step& s : steps) {
    done += std::string(done.empty() ? "" : ", ") + s.what;
    if (std::string(s.what) == "pause") {
      pause.Toggle(world().time());
    } else {
      social->HideGame(std::string(s.what) == "show");
    }
    EXPECT_EQ(world().time().timeScale, s.scale) << done;
  }
}

TEST_F(SdkHelperTest, ASecondCopyDestroysItselfAndStartsNothing) {
  AddHelper();
  Frame();
  // The total is compared, so a second start of any journalled SDK would show up, whichever it
  // was.
  const size_t calls = Journal().size();
  engine::GameObject* second = world().CreateObject("SdkHelper 2");
  second->AddComponent<SdkHelper>();
  Frame();
  EXPECT_EQ(world().Find("SdkHelper 2"), nullptr);
  EXPECT_EQ(Journal().size(), calls);
}

TEST_F(SdkHelperTest, WhereThePlatformAsksTheOutcomeStartsAnalyticsAndSetsTheSwitches) {
  SdkHelper::platformAsksForTracking = true;
  // Keeps the answer back, so the state before the user decides can be checked. The test later
  // gives the answer itself through pendingListener.
  analytics->answerAtOnce = false;
  AddHelper();
  Frame(2);
  EXPECT_NE(journal.IndexOf("analytics RequestTrackingAuthorization"), -1);
  EXPECT_EQ(journal.IndexOf("analytics Initialize"), -1) << "waits for the user's answer";
  ASSERT_NE(analytics->pendingListener, nullptr);
  analytics->pendingListener->OnTrackingAuthorization(engine::TrackingStatus::Authorized);
  Frame(2);
  EXPECT_NE(journal.IndexOf("analytics Initialize"), -1);
  EXPECT_NE(journal.IndexOf("social SetAdvertiserTrackingEnabled true"), -1);
  EXPECT_NE(journal.IndexOf("social SetAdvertiserIDCollectionEnabled true"), -1);
}

TEST_F(SdkHelperTest, MissingIdentifiersTurnTheAdvertsOffWithOneLine) {
  ServiceSettings s = Configured();
  // One empty unit is enough: the other identifiers stay valid, yet the network must receive no
  // call at all.
  s.bannerUnit.clear();
  ServiceSettings::SetCurrent(s);
  AddHelper();
  Frame(3);
  EXPECT_EQ(network->calls().size(), 0u);
  int lines = 0;
  // Each matching line adds 1. Three frames have run, so a message repeated every frame would be
  // counted more than once.
  for (const std::string& l : engine::Log::Recent())
    lines += l.find("adverts off") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(engine::Log::Contains("no banner unit"));
  // Advertising::Current() can still be called with the adverts off and simply answers that
  // nothing is ready.
  EXPECT_FALSE(Advertising::Current().isRewardedAdReady());
}

}  // namespace
