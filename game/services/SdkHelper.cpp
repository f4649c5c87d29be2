/*
 * Brings the SDKs up in order and reports match progression to analytics. Start initialises
 * analytics and the social SDK, at once or after the tracking answer; analytics start-up then asks
 * the ad SDK to initialise, and its ready event starts attribution and adds GameAd with the
 * banner. Progression events raised before analytics is ready wait in a queue. The queue, the
 * ready flag and the ad listener belong to the run rather than to a component, so they outlast a
 * scene, and ResetRun must clear them before the ad network is replaced.
 */
#include "game/services/SdkHelper.h"

#include <string>

#include "engine/platform/sdk/AttributionSdk.h"
#include "engine/platform/sdk/Identifier.h"
#include "engine/platform/sdk/SocialSdk.h"
#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "game/core/EventHandler.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/GameEvent.h"
#include "game/core/MainClient.h"
#include "game/services/GameAd.h"
#include "game/services/Loom.h"
#include "game/services/ServiceSettings.h"

namespace {

// The ad network's ready event, handed to the main thread. One per process: the network keeps
// it until the run removes it.
class AdReadyListener final : public engine::AdNetworkListener {
 public:
  void OnSdkInitialized() override;
};

}  // namespace

struct SdkHelper::RunState {
  std::deque<std::unique_ptr<GAEvent>> queued;
  bool isInitGA = false;
  // The ad network's ready event; the network keeps it until the run removes it.
  AdReadyListener adReady;
  engine::AdNetwork* adReadyNetwork = nullptr;

  // The listener is a member of this struct, so the network must let go of it before its memory is
  // freed.
  ~RunState() {
    if (adReadyNetwork) adReadyNetwork->RemoveListener(&adReady);
  }
};

SdkHelper::RunState& SdkHelper::Run() { return engine::RunContext::Current().Local<RunState>(); }

bool& SdkHelper::_isInitGA() { return Run().isInitGA; }

// May be called on a network thread, so it does nothing but queue the real work.
void AdReadyListener::OnSdkInitialized() {
  Common::Loom::QueueOnMainThread([] { SdkHelper::OnAdSdkReady(); });
}

std::deque<std::unique_ptr<GAEvent>>& SdkHelper::QueuedEvents() { return Run().queued; }

void SdkHelper::ResetRun() {
  RunState& run = Run();
  if (run.adReadyNetwork) run.adReadyNetwork->RemoveListener(&run.adReady);
  run.adReadyNetwork = nullptr;
  run.isInitGA = false;
  // Events still waiting are discarded unsent.
  run.queued.clear();
}

void SdkHelper::Start() {
  if (_isInitGA()) {
    // A second copy (the start scene loaded again): the first one serves the run.
    world()->Destroy(gameObject());
    return;
  }
  // Marks the copy that serves the run. A second copy returns above without it, so its Update and
  // OnDestroy do nothing and the first one's listener stays registered.
  owner_ = true;
  engine::Analytics& analytics = world()->run().analytics();
  analytics.UseAppVersionAsBuild();
  if (const engine::Prefab* templ = analyticsTemplate.get()) {
    templ->Instantiate(*world())->SetPersistent(true);
  }
  if (platformAsksForTracking) {
    // Both SDKs wait for the answer, whichever it is, because InitCallback passes it on to the
    // social SDK.
    analytics.RequestTrackingAuthorization(this);
  } else {
    InitGameAnalytics();
    InitFacebook();
  }
  gameObject()->SetPersistent(true);
  EventUtil::AddListener(GameEvent::GAME_START, EventHandler::Of(this, &SdkHelper::OnGameStart));
}

void SdkHelper::OnDestroy() {
  if (owner_) {
    EventUtil::RemoveListener(GameEvent::GAME_START,
                              EventHandler::Of(this, &SdkHelper::OnGameStart));
  }
}

void SdkHelper::Update() {
  if (!owner_) return;
  // The desktop SDKs do their work here: loads that finish, events they deliver.
  world()->run().ads().Pump();
  world()->run().social().Pump();
}

void SdkHelper::OnTrackingAuthorization(engine::TrackingStatus status) {
  if (status == engine::TrackingStatus::Authorized) isATTAuthorized = true;
  InitGameAnalytics();
  InitFacebook();
}

void SdkHelper::InitGameAnalytics() {
  if (_isInitGA()) return;
  engine::RunContext::Current().analytics().Initialize();
  std::deque<std::unique_ptr<GAEvent>>& queued = QueuedEvents();
  while (!queued.empty()) {
    std::unique_ptr<GAEvent> e = std::move(queued.front());
    queued.pop_front();
    e->Track();
  }
  // Set after the queue is empty: an event raised while it drains joins the end and is sent by the
  // same loop, which keeps the order.
  _isInitGA() = true;

  const ServiceSettings& settings = ServiceSettings::Current();
  if (!settings.problems.empty()) engine::Log::Warn("SDK settings: " + settings.problems);
  // When adverts are not configured, analytics keeps running, but the ad SDK is not asked to
  // start, so attribution and GameAd do not follow from here either.
  if (!settings.adsConfigured()) {
    std::string missing;
    auto note = [&missing](const std::string& value, const char* name) {
      if (!value.empty()) return;
      if (!missing.empty()) missing += ", ";
      missing += name;
    };
    note(settings.adSdkKey, "SDK key");
    note(settings.interstitialUnit, "interstitial unit");
    note(settings.rewardedUnit, "rewarded unit");
    note(settings.bannerUnit, "banner unit");
    engine::Log::Info("SdkHelper: adverts off: no " + missing +
                      " (services.json in the data directory, or HOTBONE_AD_* variables)");
    return;
  }
  engine::AdNetwork& ads = engine::RunContext::Current().ads();
  // Registered before InitializeSdk so the ready event cannot be missed, and remembered so it can
  // be withdrawn later.
  ads.AddListener(&Run().adReady);
  Run().adReadyNetwork = &ads;
  ads.SetSdkKey(settings.adSdkKey);
  ads.InitializeSdk();
  engine::RunContext::Current().analytics().SubscribeAdRevenue(ads);
  engine::Log::Info("SdkHelper: ad SDK initialisation requested (key " +
                    engine::MaskIdentifier(settings.adSdkKey) + ")");
}

void SdkHelper::OnAdSdkReady() {
  engine::Log::Info("SdkHelper: ad SDK initialised; adverts start loading");
  const ServiceSettings& settings = ServiceSettings::Current();
  if (settings.attributionToken.empty()) {
    engine::Log::Info(
        "SdkHelper: attribution off: no app token (services.json, or HOTBONE_ATTRIBUTION_TOKEN)");
  } else {
    engine::RunContext::Current().attribution().Start(settings.attributionToken,
                                                      engine::AttributionEnvironment::Production);
  }
  MainClient* root = MainClient::ins();
  if (!root) return;
  root->gameObject()->AddComponent<GameAd>();
  if (GameAd* ad = GameAd::ins()) ad->OnShowBannerAd();
}

void SdkHelper::InitFacebook() {
  engine::SocialSdk& social = world()->run().social();
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // The SDK may call back after this object is gone; the handle then gives none and the call is
  // ignored.
  engine::Ref<SdkHelper> self(this);
  social.Initialize(
      [self] {
        if (SdkHelper* s = self.get()) s->InitCallback();
      },
      [self](bool shown) {
        if (SdkHelper* s = self.get()) s->OnHideQuarn(shown);
      });
}

void SdkHelper::InitCallback() {
  engine::SocialSdk& social = world()->run().social();
  if (!social.IsInitialized()) {
    engine::Log::Info("SdkHelper: the social SDK failed to initialise");
    return;
  }
  // The tracking choice is set before ActivateApp, so activation runs under it.
  social.SetAdvertiserTrackingEnabled(isATTAuthorized);
  social.SetAutoLogAppEventsEnabled(isATTAuthorized);
  social.SetAdvertiserIDCollectionEnabled(isATTAuthorized);
  social.ActivateApp();
}

void SdkHelper::OnHideQuarn(bool isGameShown) {
  // Inverted: time is held while the game is not shown, under a reason separate from the
  // full-screen advert's.
  world()->time().Hold(engine::TimeHold::kAppCovered, !isGameShown);
}

void SdkHelper::OnProgressionEvent(engine::ProgressionStatus status,
                                   const std::string& progression01, std::optional<int> score) {
  auto e = std::make_unique<ProgressEvent>(status, progression01, score);
  if (_isInitGA()) {
    e->Track();
  } else {
    QueuedEvents().push_back(std::move(e));
  }
}

void SdkHelper::OnGameStarted(const std::string& level, std::optional<int> score) {
  OnProgressionEvent(engine::ProgressionStatus::Start, level, score);
}

void SdkHelper::OnGameFinished(bool isComplete, int score, const std::string& level) {
  OnProgressionEvent(
      isComplete ? engine::ProgressionStatus::Complete : engine::ProgressionStatus::Fail, level,
      score);
}

// The level comes from Game, which must exist when GAME_START fires; level 7 is sent as the text
// 7.
void SdkHelper::OnGameStart(EventArgs&) { OnGameStarted(std::to_string(Game::ins()->level)); }
