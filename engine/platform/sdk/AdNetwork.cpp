/*
 * Gives fixed names to ad error codes and ad formats, as views of string literals that stay valid
 * for the whole program.
 */
#include "engine/platform/sdk/AdNetwork.h"

namespace engine {
std::string_view AdErrorCode::Name(int code) {
  switch (code) {
    case kNoFill:
      return "NO_FILL";
    case kUnspecified:
      return "UNSPECIFIED";
    case kFullscreenAdAlreadyShowing:
      return "FULLSCREEN_AD_ALREADY_SHOWING";
    case kFullscreenAdNotReady:
      return "FULLSCREEN_AD_NOT_READY";
    case kNetworkError:
      return "NETWORK_ERROR";
    case kNetworkTimeout:
      return "NETWORK_TIMEOUT";
    case kNoNetwork:
      return "NO_NETWORK";
    case kAdLoadFailed:
      return "AD_LOAD_FAILED";
    // The code is a plain int, so other values can arrive; 0, the default in AdError, gives an
    // empty view.
    default:
      return {};
  }
}

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return {};
}

}  // namespace engine
