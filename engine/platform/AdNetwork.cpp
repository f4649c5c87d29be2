#include "engine/platform/AdNetwork.h"

#include "engine/platform/DesktopAdNetwork.h"

namespace engine {
namespace {

std::unique_ptr<AdNetwork>& Installed() {
  static std::unique_ptr<AdNetwork> network;
  return network;
}

}  // namespace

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

AdNetwork& AdNetwork::Instance() {
  auto& network = Installed();
  if (!network) network = std::make_unique<DesktopAdNetwork>();
  return *network;
}

void AdNetwork::Set(std::unique_ptr<AdNetwork> network) { Installed() = std::move(network); }

}  // namespace engine
