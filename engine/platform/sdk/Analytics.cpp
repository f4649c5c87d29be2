/*
 * Maps the analytics codes to lower-case names, one switch per enum. The names are string
 * literals, so the returned views stay valid for the whole program. A value outside its enum gives
 * "undefined" instead of an empty view, so callers get some text for any input.
 */
#include "engine/platform/sdk/Analytics.h"

namespace engine {
std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  return "undefined";
}

std::string_view AdActionName(AnalyticsAdAction action) {
  switch (action) {
    case AnalyticsAdAction::Clicked:
      return "clicked";
    case AnalyticsAdAction::Show:
      return "show";
    case AnalyticsAdAction::FailedShow:
      return "failed_show";
    case AnalyticsAdAction::RewardReceived:
      return "reward_received";
  }
  return "undefined";
}

std::string_view AdTypeName(AnalyticsAdType type) {
  switch (type) {
    case AnalyticsAdType::Video:
      return "video";
    case AnalyticsAdType::RewardedVideo:
      return "rewarded_video";
    case AnalyticsAdType::Playable:
      return "playable";
    case AnalyticsAdType::Interstitial:
      return "interstitial";
    case AnalyticsAdType::OfferWall:
      return "offer_wall";
    case AnalyticsAdType::Banner:
      return "banner";
  }
  // For example, static_cast<AnalyticsAdType>(0) matches no case, as the codes start at 1, and
  // ends here.
  return "undefined";
}

std::string_view NoAdReasonName(NoAdReason reason) {
  switch (reason) {
    case NoAdReason::Unknown:
      return "unknown";
    case NoAdReason::Offline:
      return "offline";
    case NoAdReason::NoFill:
      return "no_fill";
    case NoAdReason::Cancelled:
      return "cancelled";
  }
  // Differs from "unknown", which is the name of a real code, NoAdReason::Unknown.
  return "undefined";
}

}  // namespace engine
