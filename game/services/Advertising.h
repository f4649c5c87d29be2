#pragma once
#include <functional>
#include <string>

/// What the result panels ask of the advertising component. Until the ad SDK has started and
/// the component exists, `Current()` answers for it: no rewarded advert is ever ready and every
/// interstitial request is refused, so the panels go on without adverts.
class Advertising {
 public:
  virtual ~Advertising() = default;

  virtual bool isRewardedAdReady() = 0;
  /// Shows a rewarded advert with placement `adtype`; `rewardCallback` runs at most once, on
  /// the main thread, after the advert closed having earned its reward.
  virtual void OnShowRewardsAd(const std::string& adtype, std::function<void()> rewardCallback) = 0;
  /// True when an interstitial was handed to the ad SDK for display.
  virtual bool OnShowInterstitialAd(int level = 1, bool isNoCd = false,
                                    bool isResetTime = true) = 0;

  /// The advertising component once it exists, else the stand-in without adverts.
  static Advertising& Current();
  /// Installs the component (none: back to no adverts). Not owned.
  static void SetCurrent(Advertising* ads);
};
