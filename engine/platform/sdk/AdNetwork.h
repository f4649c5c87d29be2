#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "engine/run/RunBound.h"

namespace engine {

/// Error codes of the ad network, as its events carry them.
namespace AdErrorCode {
constexpr int kNoFill = 204;
constexpr int kUnspecified = -1;
constexpr int kFullscreenAdAlreadyShowing = -23;
constexpr int kFullscreenAdNotReady = -24;
constexpr int kNetworkError = -1000;
constexpr int kNetworkTimeout = -1001;
constexpr int kNoNetwork = -1009;
constexpr int kAdLoadFailed = -5001;
/// The network's own symbolic name of `code` ("NO_FILL"), or empty when it has none.
std::string_view Name(int code);
}  // namespace AdErrorCode

struct AdError {
  int code = 0;
  std::string message;
};

enum class AdFormat { Interstitial, Rewarded, Banner };
std::string_view AdFormatName(AdFormat format);

enum class BannerPosition { BottomCenter, TopCenter };

/// Events of the ad network. They may arrive on any thread (the desktop network can be told
/// which); a listener hands them to its own thread. Strings are valid for the call only. A
/// listener must not add or remove listeners from inside an event.
class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void OnSdkInitialized() {}
  virtual void OnAdLoaded(AdFormat, std::string_view /*unit*/) {}
  virtual void OnAdLoadFailed(AdFormat, std::string_view /*unit*/, const AdError&) {}
  virtual void OnAdDisplayed(AdFormat, std::string_view /*unit*/) {}
  virtual void OnAdDisplayFailed(AdFormat, std::string_view /*unit*/, const AdError&) {}
  virtual void OnAdHidden(AdFormat, std::string_view /*unit*/) {}
  /// A rewarded advert was watched to its reward.
  virtual void OnAdReceivedReward(std::string_view /*unit*/, std::string_view /*label*/,
                                  int /*amount*/) {}
  /// The network's per-impression revenue report.
  virtual void OnAdRevenuePaid(AdFormat, std::string_view /*unit*/, double /*revenue*/) {}
};

/// The ad mediation SDK as the game uses it: start-up with the publisher's key, full-screen
/// interstitial and rewarded adverts and a banner, each by ad unit. Calls are main thread.
class AdNetwork : public RunBound {
 public:
  virtual ~AdNetwork() = default;

  /// Not owned; stays registered until removed (remove before the listener goes).
  virtual void AddListener(AdNetworkListener* listener) = 0;
  virtual void RemoveListener(AdNetworkListener* listener) = 0;

  virtual void SetSdkKey(std::string_view key) = 0;
  /// Starts the SDK; OnSdkInitialized follows once it is ready.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(std::string_view unit) = 0;
  virtual bool IsInterstitialReady(std::string_view unit) const = 0;
  virtual void ShowInterstitial(std::string_view unit, std::string_view placement = {}) = 0;
  virtual void LoadRewarded(std::string_view unit) = 0;
  virtual bool IsRewardedReady(std::string_view unit) const = 0;
  virtual void ShowRewarded(std::string_view unit, std::string_view placement = {}) = 0;
  virtual void CreateBanner(std::string_view unit, BannerPosition position) = 0;
  virtual void ShowBanner(std::string_view unit) = 0;
  virtual void DestroyBanner(std::string_view unit) = 0;

  /// Whether a full-screen advert covers the screen now, as the user sees it.
  virtual bool CoversScreen() const { return false; }

  /// Once a frame on the main thread: the SDK's own work that falls due (loads that finish,
  /// events it delivers on the main thread).
  virtual void Pump() {}
};

}  // namespace engine
