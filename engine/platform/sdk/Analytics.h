#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include "engine/run/RunBound.h"

namespace engine {

class AdNetwork;

/// Codes of the analytics SDK.
enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
enum class AnalyticsAdAction { Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4 };
enum class AnalyticsAdType {
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6
};
enum class NoAdReason { Unknown = 1, Offline = 2, NoFill = 3, Cancelled = 4 };
enum class TrackingStatus { NotDetermined, Restricted, Denied, Authorized };

std::string_view ProgressionStatusName(ProgressionStatus status);
std::string_view AdActionName(AnalyticsAdAction action);
std::string_view AdTypeName(AnalyticsAdType type);
std::string_view NoAdReasonName(NoAdReason reason);

class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void OnTrackingAuthorization(TrackingStatus status) = 0;
};

/// The analytics SDK as the game uses it. Main thread.
class Analytics : public RunBound {
 public:
  virtual ~Analytics() = default;

  /// Takes the build number from the app's own version settings.
  virtual void UseAppVersionAsBuild() = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  /// Asks the user for tracking authorisation (platforms that ask); the outcome reaches
  /// `listener` later on the main thread. Not owned.
  virtual void RequestTrackingAuthorization(TrackingAuthorizationListener* listener) = 0;
  /// From now on the ad network's per-impression revenue is reported by the SDK itself.
  virtual void SubscribeAdRevenue(AdNetwork& network) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, std::string_view progress,
                                std::optional<int> score) = 0;
  virtual void AdEvent(AnalyticsAdAction action, AnalyticsAdType type, std::string_view sdkName,
                       std::string_view placement, NoAdReason reason) = 0;
};

}  // namespace engine
