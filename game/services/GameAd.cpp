/*
 * Runs each full-screen advert as a loop of load, show and reload, driven by the network's events.
 * The nested listener turns callbacks into queued main-thread actions on the component, so a
 * handler runs only after the call that caused it has returned. A close or a failed show releases
 * the time hold and loads the next advert; a failed load waits and tries again. showings_ counts
 * requests and decides whether game time is held, while interstitialTime, set by closes of both
 * full-screen formats, spaces interstitials. Awake must have run first, since it sets network_.
 */
#include "game/services/GameAd.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/run/RunContext.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/core/BehaviourExtensions.h"
#include "game/services/Loom.h"
#include "game/services/ServiceSettings.h"
#include "game/services/ShadowsocksApp.h"

using engine::AdError;
using engine::AdFormat;

/// The network's events, handed to the main thread whatever thread they came on. Only copies
/// travel: the error's text is copied, and the component is reached through a handle that
/// reads none once it is gone.
class GameAd::Events final : public engine::AdNetworkListener {
 public:
  explicit Events(GameAd* owner) : owner_(owner) {}

  void OnAdLoadFailed(AdFormat format, std::string_view, const AdError& error) override {
    Post([format, error](GameAd& ad) {
      if (format == AdFormat::Interstitial) ad.InterstitialAdLoadFailedEvent(error);
      if (format == AdFormat::Rewarded) ad.RewardedVideoAdLoadFailedEvent(error);
      if (format == AdFormat::Banner) ad.BannerAdLoadFailedEvent(error);
    });
  }
  void OnAdLoaded(AdFormat format, std::string_view) override {
    // Only the banner's load is handled; full-screen adverts are asked whether ready.
    if (format == AdFormat::Banner) Post([](GameAd& ad) { ad.BannerAdLoadedEvent(); });
  }
  void OnAdDisplayed(AdFormat format, std::string_view) override {
    Post([format](GameAd& ad) {
      if (format == AdFormat::Interstitial) ad.InterstitialAdOpenedEvent();
      if (format == AdFormat::Rewarded) ad.RewardedVideoAdOpenedEvent();
    });
  }
  void OnAdDisplayFailed(AdFormat format, std::string_view, const AdError& error) override {
    Post([format, error](GameAd& ad) {
      if (format == AdFormat::Interstitial) ad.InterstitialAdShowFailedEvent(error);
      if (format == AdFormat::Rewarded) ad.RewardedVideoAdShowFailedEvent(error);
    });
  }
  void OnAdHidden(AdFormat format, std::string_view) override {
    Post([format](GameAd& ad) {
      if (format == AdFormat::Interstitial) ad.InterstitialAdClosedEvent();
      if (format == AdFormat::Rewarded) ad.onRewardedVideoAdClosedEvent();
    });
  }
  // The arguments are ignored: the callback given to OnShowRewardsAd decides what the player gets.
  void OnAdReceivedReward(std::string_view, std::string_view, int) override {
    Post([](GameAd& ad) { ad.RewardedVideoAdRewardedEvent(); });
  }

 private:
  template <typename Fn>
  void Post(Fn fn) {
    // The action captures this handle, not the listener itself: the component owns the listener,
    // so both may be gone by the time the queue runs.
    engine::Ref<GameAd> owner = owner_;
    Common::Loom::QueueOnMainThread([owner, fn = std::move(fn)] {
      if (GameAd* ad = owner.get()) fn(*ad);
    });
  }

  engine::Ref<GameAd> owner_;
};

// The run's advertising component: the latest made in the run.
struct GameAd::Installed {
  engine::Ref<GameAd> ad;
};

GameAd* GameAd::ins() { return engine::RunContext::Current().Local<Installed>().ad.get(); }

// Defined here, where Events is complete, because the header only declares that class and the
// unique_ptr to it needs the full type to delete it.
GameAd::GameAd() = default;
GameAd::~GameAd() = default;

void GameAd::Awake() {
  engine::RunContext::Current().Local<Installed>().ad = this;
  interstitialTime = 0;
  ABlevel = 0;
  ABcooldown = 30;
  const ServiceSettings& settings = ServiceSettings::Current();
  interstitialAdUnitId = settings.interstitialUnit;
  rewardedAdUnitId = settings.rewardedUnit;
  bannerAdUnitId = settings.bannerUnit;
  // The queue the events come through must exist before the first of them.
  Common::Loom::Initialize();
  network_ = &world()->run().ads();
  events_ = std::make_unique<Events>(this);
  // Listening starts before the two loads below, so an early result from either still reaches its
  // handler.
  network_->AddListener(events_.get());
  Advertising::SetCurrent(this);
  LoadInterstitial();
  LoadRewardedAd();
}

void GameAd::OnDestroy() {
  // The network was given a plain pointer to events_, which is freed with this component, so it
  // has to be withdrawn first.
  if (network_ && events_) network_->RemoveListener(events_.get());
  if (&Advertising::Current() == this) Advertising::SetCurrent(nullptr);
}

void GameAd::BeginShowing() {
  ++showings_;
  HoldTime();
}

void GameAd::ShowingUp() {
  // An advert the game asked for is already counted, so the count is raised only from 0; otherwise
  // one close would leave time held.
  if (showings_ == 0) showings_ = 1;
  HoldTime();
}

void GameAd::EndShowing() {
  // Stops at 0, so an end without a matching begin cannot cancel out a later request. With one
  // advert up and a second request refused, the count goes from 2 to 1 and time stays held.
  if (showings_ > 0) --showings_;
  HoldTime();
}

void GameAd::HoldTime() {
  world()->time().Hold(engine::TimeHold::kFullScreenAdvert, showings_ > 0);
}

void GameAd::TraceAd(std::string_view event, AdFormat format, std::string_view placement,
                     const int* code) {
  engine::TraceRecord r = world()->run().trace().Record("ad");
  r.Str("event", event).Str("format", engine::AdFormatName(format));
  if (!placement.empty()) r.Str("placement", placement);
  if (code) r.Int("code", *code);
}

void GameAd::LoadInterstitial() {
  TraceAd("load", AdFormat::Interstitial);
  network_->LoadInterstitial(interstitialAdUnitId);
}

void GameAd::LoadRewardedAd() {
  TraceAd("load", AdFormat::Rewarded);
  network_->LoadRewarded(rewardedAdUnitId);
}

std::string GameAd::GetTimeStamp() const {
  // To the nearest second, halves to the even neighbour (the default rounding mode).
  const double seconds = std::nearbyint(world()->wallClock().Now());
  return std::to_string(static_cast<int64_t>(seconds));
}

// Later passes do not move interstitialTime; closing an advert does. With ABcooldown 30 and
// interstitialTime 1000, a request at 1029 is refused and one at 1030 passes.
bool GameAd::CheckInterstitialTime() {
  const int64_t now = std::stoll(GetTimeStamp());
  if (interstitialTime == 0) {
    // The first request of a run always passes, and starts the cooldown.
    interstitialTime = now;
    return true;
  }
  // Signed: a clock set back gives a negative distance, refused until it has caught up.
  return now - interstitialTime >= static_cast<int64_t>(ABcooldown);
}

// Folds the network's codes into the three reasons used here; a general load failure counts as
// Offline, and a code not listed becomes Unknown.
engine::NoAdReason GameAd::ToGAAdError(int code) {
  switch (code) {
    case engine::AdErrorCode::kNoFill:
      return engine::NoAdReason::NoFill;
    case engine::AdErrorCode::kNetworkError:
    case engine::AdErrorCode::kNetworkTimeout:
    case engine::AdErrorCode::kNoNetwork:
    case engine::AdErrorCode::kAdLoadFailed:
      return engine::NoAdReason::Offline;
    default:
      return engine::NoAdReason::Unknown;
  }
}

void GameAd::SendFailedShow(engine::AnalyticsAdType type, const std::string& placement, int error) {
  world()->run().analytics().AdEvent(engine::AnalyticsAdAction::FailedShow, type, "applovin",
                                     placement, ToGAAdError(error));
}

void GameAd::LogFailure(const char* text, const AdError& error) {
  std::string line = std::string(kLogPrefix) + text;
  const std::string_view name = engine::AdErrorCode::Name(error.code);
  line += name.empty() ? std::to_string(error.code) : std::string(name);
  line += ", description : ";
  line += error.message;
  engine::Log::Info(line);
}

bool GameAd::OnShowInterstitialAd(int level, bool isNoCd, bool isResetTime) {
  // Tested before the cooldown, so a request refused by level does not start the cooldown. With
  // ABlevel 2, a level 1 request is refused and a level 2 request goes on.
  if (ABlevel > level) {
    TraceAd("refused_level", AdFormat::Interstitial);
    return false;
  }
  if (!isNoCd && !CheckInterstitialTime()) {
    TraceAd("refused_cooldown", AdFormat::Interstitial);
    return false;
  }
  if (!network_->IsInterstitialReady(interstitialAdUnitId)) {
    TraceAd("not_ready", AdFormat::Interstitial, "InterstitialAd", &latestInterstitialError);
    SendFailedShow(engine::AnalyticsAdType::Interstitial, "InterstitialAd",
                   latestInterstitialError);
    return false;
  }
  // Kept until the advert closes, where it decides whether the cooldown restarts.
  isIgnoreResetInterstitialTimeOnce = !isResetTime;
  TraceAd("show", AdFormat::Interstitial);
  network_->ShowInterstitial(interstitialAdUnitId, {});
  BeginShowing();
  return true;
}

void GameAd::InterstitialAdOpenedEvent() {
  ShowingUp();
  TraceAd("displayed", AdFormat::Interstitial);
  engine::Log::Info(std::string(kLogPrefix) + "InterstitialAdOpenedEvent");
}

void GameAd::InterstitialAdClosedEvent() {
  engine::Log::Info(std::string(kLogPrefix) + "InterstitialAdClosedEvent");
  TraceAd("closed", AdFormat::Interstitial);
  EndShowing();
  LoadInterstitial();
  // A show made with isResetTime false leaves interstitialTime alone; the flag is used up here, so
  // it covers one close.
  if (isIgnoreResetInterstitialTimeOnce) {
    isIgnoreResetInterstitialTimeOnce = false;
  } else {
    interstitialTime = std::stoll(GetTimeStamp());
  }
}

void GameAd::InterstitialAdShowFailedEvent(const AdError& error) {
  latestInterstitialError = error.code;
  TraceAd("display_failed", AdFormat::Interstitial, {}, &error.code);
  LogFailure("I got InterstitialAdShowFailedEvent, code :  ", error);
  // interstitialTime is left alone: an advert that did not appear starts no new cooldown here.
  LoadInterstitial();
  EndShowing();
}

void GameAd::InterstitialAdLoadFailedEvent(const AdError& error) {
  latestInterstitialError = error.code;
  TraceAd("load_failed", AdFormat::Interstitial, {}, &error.code);
  LogFailure("I got InterstitialAdLoadFailedEvent, code :  ", error);
  // The retry runs on game time, so it makes no progress while an advert holds the clock.
  BehaviourExtensions::Delay(this, kRetryDelay, [this] { LoadInterstitial(); });
}

void GameAd::OnShowRewardsAd(const std::string& adtype, std::function<void()> rewardCallback) {
  latestAdPlacement = adtype;
  BeginShowing();
  TraceAd("show", AdFormat::Rewarded, adtype);
  network_->ShowRewarded(rewardedAdUnitId, adtype);
  // Even an event raised inside ShowRewarded is queued for a later turn, so the callback is in
  // place before a handler looks for it. It replaces one left from an earlier advert that earned
  // nothing.
  rewardsAction = std::move(rewardCallback);
}

bool GameAd::isRewardedAdReady() { return network_->IsRewardedReady(rewardedAdUnitId); }

void GameAd::RewardedVideoAdOpenedEvent() {
  engine::Log::Info(std::string(kLogPrefix) + "I got RewardedVideoAdOpenedEvent");
  TraceAd("displayed", AdFormat::Rewarded, latestAdPlacement);
  ShowingUp();
}

void GameAd::RewardedVideoAdRewardedEvent() {
  engine::Log::Info(std::string(kLogPrefix) + "I got RewardedVideoAdRewardedEvent");
  TraceAd("rewarded", AdFormat::Rewarded, latestAdPlacement);
  // Only noted; the payment waits for the close event, when the advert no longer covers the game.
  isReward = true;
}

void GameAd::onRewardedVideoAdClosedEvent() {
  TraceAd("closed", AdFormat::Rewarded, latestAdPlacement);
  EndShowing();
  // A rewarded advert also restarts the interstitial cooldown: with ABcooldown 30, closing one at
  // 1000 keeps ordinary interstitials away until 1030.
  interstitialTime = std::stoll(GetTimeStamp());
  if (isReward && rewardsAction) {
    // Moved out first: the callback may ask for the next advert and set a new one.
    std::function<void()> reward = std::move(rewardsAction);
    rewardsAction = nullptr;
    isReward = false;
    reward();
  }
  LoadRewardedAd();
}

void GameAd::RewardedVideoAdShowFailedEvent(const AdError& error) {
  latestRewardedVideoError = error.code;
  TraceAd("display_failed", AdFormat::Rewarded, latestAdPlacement, &error.code);
  LogFailure("I got RewardedVideoAdShowFailedEvent, code :  ", error);
  // Ends the request as a close does: the time hold is released, the interstitial cooldown
  // restarts and the next rewarded advert is loaded.
  onRewardedVideoAdClosedEvent();
  SendFailedShow(engine::AnalyticsAdType::RewardedVideo, latestAdPlacement,
                 latestRewardedVideoError);
}

void GameAd::RewardedVideoAdLoadFailedEvent(const AdError& error) {
  latestRewardedVideoError = error.code;
  TraceAd("load_failed", AdFormat::Rewarded, {}, &error.code);
  LogFailure("I got RewardedVideoAdLoadFailedEvent, code :  ", error);
  BehaviourExtensions::Delay(this, kRetryDelay, [this] { LoadRewardedAd(); });
}

void GameAd::OnShowBannerAd() {
  TraceAd("load", AdFormat::Banner);
  // Creating the banner starts its load; BannerAdLoadedEvent then puts it on screen.
  network_->CreateBanner(bannerAdUnitId, engine::BannerPosition::BottomCenter);
}

void GameAd::BannerAdLoadedEvent() {
  engine::Log::Info(std::string(kLogPrefix) + "I got BannerAdLoadedEvent");
  TraceAd("loaded", AdFormat::Banner);
  network_->ShowBanner(bannerAdUnitId);
}

void GameAd::BannerAdLoadFailedEvent(const AdError& error) {
  latestBannerError = error.code;
  TraceAd("load_failed", AdFormat::Banner, "BannerAd", &error.code);
  LogFailure("I got BannerAdLoadFailedEvent, code: ", error);
  SendFailedShow(engine::AnalyticsAdType::Banner, "BannerAd", latestBannerError);
  BehaviourExtensions::Delay(this, kRetryDelay, [this] { OnShowBannerAd(); });
}

void GameAd::OnHideBannerAd() {
  network_->DestroyBanner(bannerAdUnitId);
  engine::Log::Info(std::string(kLogPrefix) + "OnHideBannerAd");
}

void GameAd::ReloadAd() {
  ShadowsocksApp::showToast("准备重新加载广告");
  // Without an initialised SDK, only the two messages are shown and nothing is loaded.
  if (!network_->IsInitialized()) {
    ShadowsocksApp::showToast("Kiv SDK 未初始化完成");
    return;
  }
  LoadInterstitial();
  LoadRewardedAd();
  OnShowBannerAd();
  ShadowsocksApp::showToast("重新加载广告");
}
