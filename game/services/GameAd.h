#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/sdk/AdNetwork.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/services/Advertising.h"

/// The one place the game talks to the ad network: it keeps an interstitial and a rewarded
/// advert loaded, shows them on request with the game paused (time scale 0), keeps
/// interstitials at least ABcooldown seconds of wall clock apart, pays the reward callback
/// once after a rewarded advert closed having earned it, retries failed loads every 60 s of
/// game time, and reports failed shows to analytics. Added by SdkHelper once the ad SDK is
/// ready; installs itself as the panels' Advertising. Every handler runs on the main thread:
/// the network's events are handed over through the main-thread queue.
class GameAd : public engine::Component, public Advertising {
 public:
  static constexpr const char* kLogPrefix = "--------quarn-script: ";
  /// Seconds of game time before a failed load is tried again.
  static constexpr float kRetryDelay = 60.0f;

  GameAd();
  ~GameAd() override;

  /// The component once the ad SDK has started; none before (and after its world went).
  /// The run's advertising component (the run bound to the calling thread), or none.
  static GameAd* ins();

  // Ad units of the publisher's account (settings, not constants of the code).
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;

  int ABlevel = 0;
  int ABcooldown = 30;
  int64_t interstitialTime = 0;
  std::function<void()> rewardsAction;
  bool isReward = false;
  bool isIgnoreResetInterstitialTimeOnce = false;
  int latestInterstitialError = 0;
  int latestRewardedVideoError = 0;
  int latestBannerError = 0;
  std::string latestAdPlacement = "RewardsAd";

  void Awake() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "GameAd"; }

  // Advertising.
  bool OnShowInterstitialAd(int level = 1, bool isNoCd = false, bool isResetTime = true) override;
  void OnShowRewardsAd(const std::string& adtype, std::function<void()> rewardCallback) override;
  bool isRewardedAdReady() override;

  void OnShowBannerAd();
  void OnHideBannerAd();
  void ReloadAd();

  void LoadInterstitial();
  void LoadRewardedAd();
  /// Unix time in whole seconds of the device clock, as a decimal string.
  std::string GetTimeStamp() const;
  bool CheckInterstitialTime();
  static engine::NoAdReason ToGAAdError(int code);

  // Ad network events, on the main thread.
  void InterstitialAdShowFailedEvent(const engine::AdError& error);
  void InterstitialAdLoadFailedEvent(const engine::AdError& error);
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void onRewardedVideoAdClosedEvent();
  void RewardedVideoAdLoadFailedEvent(const engine::AdError& error);
  void RewardedVideoAdShowFailedEvent(const engine::AdError& error);
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdRewardedEvent();
  void BannerAdLoadFailedEvent(const engine::AdError& error);
  void BannerAdLoadedEvent();

 private:
  class Events;

  // Game time stands still while a full-screen advert is asked for or on screen. A show the
  // network refuses because another advert is up ends only its own request: the one on
  // screen still holds time until it closes.
  void BeginShowing();
  /// The network reports an advert on screen; one the game did not ask for counts as well.
  void ShowingUp();
  void EndShowing();
  void HoldTime();
  void SendFailedShow(engine::AnalyticsAdType type, const std::string& placement, int error);
  /// The failure line: fixed text, the code's name (or number), the message.
  static void LogFailure(const char* text, const engine::AdError& error);
  void TraceAd(std::string_view event, engine::AdFormat format, std::string_view placement = {},
               const int* code = nullptr);

  struct Installed;
  std::unique_ptr<Events> events_;
  engine::AdNetwork* network_ = nullptr;
  int showings_ = 0;  // full-screen adverts asked for or up, not yet closed or failed
};
