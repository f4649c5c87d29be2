#include "game/services/DesktopServices.h"

#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/AttributionSdk.h"
#include "engine/platform/DesktopAdNetwork.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/DesktopAttribution.h"
#include "engine/platform/DesktopSocialSdk.h"
#include "engine/platform/SocialSdk.h"
#include "engine/platform/VpnLibraryStandIn.h"
#include "game/services/SdkHelper.h"
#include "game/services/ShadowsocksApp.h"

void InstallDesktopServices(ServiceSettings settings, const std::string& dataDir,
                            const engine::WallClock* clock, unsigned long long seed, bool headless,
                            bool replayable) {
  engine::DesktopAdNetworkConfig ads;
  ads.fill = settings.adFill;
  ads.loadDelay = settings.adLoadDelay;
  ads.failureCode = settings.adFailureCode;
  ads.delivery = settings.adThreaded.value_or(!headless) ? engine::Delivery::OwnThread
                                                         : engine::Delivery::MainThread;
  ads.closeWhenDone = headless;
  ads.seed = seed;
  SdkHelper::ResetRun();
  auto network = std::make_unique<engine::DesktopAdNetwork>(ads, clock);
  network->SetStepped(replayable);
  engine::AdNetwork::Set(std::move(network));
  engine::Analytics::Set(std::make_unique<engine::DesktopAnalytics>(dataDir));
  engine::SocialSdk::Set(std::make_unique<engine::DesktopSocialSdk>());
  engine::AttributionSdk::Set(std::make_unique<engine::DesktopAttribution>());
  // Set on every run: the bridge, and the library's stand-in with it, outlive a run.
  if (engine::VpnLibraryStandIn* vpn = engine::VpnLibraryStandIn::Installed()) {
    vpn->SetDialogConnects(settings.vpnDialogConnects);
    vpn->SetStepped(replayable);
  }
  ServiceSettings::SetCurrent(std::move(settings));
}

void SettleDesktopServices() {
  if (auto* ads = dynamic_cast<engine::DesktopAdNetwork*>(&engine::AdNetwork::Instance()))
    ads->DrainEvents();
  if (engine::VpnLibraryStandIn* vpn = engine::VpnLibraryStandIn::Installed()) vpn->Drain();
}

void RemoveDesktopServices() {
  // The library's stand-in outlives the run: nobody settles it any more.
  if (engine::VpnLibraryStandIn* vpn = engine::VpnLibraryStandIn::Installed())
    vpn->SetStepped(false);
  ShadowsocksApp::Unbind();
  SdkHelper::ResetRun();
  engine::AdNetwork::Set(nullptr);
  engine::Analytics::Set(nullptr);
  engine::SocialSdk::Set(nullptr);
  engine::AttributionSdk::Set(nullptr);
}
