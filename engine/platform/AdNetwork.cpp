/*
 * Maps ad error codes and formats to fixed text, and gives the run context its ad service,
 * creating the desktop one on first use if none was set.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/platform/DesktopAdNetwork.h"
#include "engine/run/RunContext.h"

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
    default:
      // An unknown code gives an empty view, which callers can test for.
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

AdNetwork& RunContext::ads() {
  if (!ads_) SetAds(std::make_unique<DesktopAdNetwork>());
  return *static_cast<AdNetwork*>(ads_.get());
}

void RunContext::SetAds(std::unique_ptr<AdNetwork> service) {
  // The back pointer is set before the move below empties `service`. A null service clears the
  // slot, so the next ads() call makes a desktop one again.
  if (service) service->run_ = this;
  ads_ = std::shared_ptr<AdNetwork>(std::move(service));
}

}  // namespace engine
