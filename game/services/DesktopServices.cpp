#include "game/services/DesktopServices.h"

#include <memory>

#include "engine/platform/desktop/DesktopAdNetwork.h"
#include "engine/platform/desktop/DesktopAnalytics.h"
#include "engine/platform/desktop/DesktopAttribution.h"
#include "engine/platform/desktop/DesktopSocialSdk.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/platform/sdk/AttributionSdk.h"
#include "engine/platform/sdk/SocialSdk.h"
#include "engine/run/RunContext.h"
#include "game/services/SdkHelper.h"
#include "game/services/ShadowsocksApp.h"
#include "game/services/VpnLibraryStandIn.h"

void InstallDesktopServices(engine::RunContext& run, ServiceSettings settings,
                            const std::string& dataDir, const engine::WallClock* clock,
                            unsigned long long seed, bool headless, bool replayable) {
  engine::DesktopAdNetworkConfig ads;
  ads.fill = settings.adFill;
  ads.loadDelay = settings.adLoadDelay;
  ads.failureCode = settings.adFailureCode;
  // An explicit adThreaded wins; left unset, a headless run delivers on the main thread and a
  // windowed one on the network's own thread.
  ads.delivery = settings.adThreaded.value_or(!headless) ? engine::Delivery::OwnThread
                                                         : engine::Delivery::MainThread;
  ads.closeWhenDone = headless;
  ads.seed = seed;
  ads.rewardLabel = "coins";  // what the game's rewarded adverts pay
  // Detaches the start-up listener through a stored network pointer, so it must come before SetAds
  // replaces that network.
  SdkHelper::ResetRun();
  auto network = std::make_unique<engine::DesktopAdNetwork>(ads, clock);
  network->SetStepped(replayable);
  run.SetAds(std::move(network));
  run.SetAnalytics(std::make_unique<engine::DesktopAnalytics>(dataDir));
  run.SetSocial(std::make_unique<engine::DesktopSocialSdk>());
  run.SetAttribution(std::make_unique<engine::DesktopAttribution>());
  if (VpnLibraryStandIn* vpn = VpnLibraryStandIn::Installed(run.android())) {
    vpn->SetDialogConnects(settings.vpnDialogConnects);
    vpn->SetStepped(replayable);
  }
  // Moved last, because the lines above still read its fields.
  ServiceSettings::SetCurrent(std::move(settings));
}

void SettleDesktopServices(engine::RunContext& run) {
  if (auto* ads = dynamic_cast<engine::DesktopAdNetwork*>(&run.ads())) ads->DrainEvents();
  if (VpnLibraryStandIn* vpn = VpnLibraryStandIn::Installed(run.android())) vpn->Drain();
}

void RemoveDesktopServices(engine::RunContext& run) {
  // Nobody settles the library's stand-in any more.
  if (VpnLibraryStandIn* vpn = VpnLibraryStandIn::Installed(run.android())) vpn->SetStepped(false);
  ShadowsocksApp::Unbind();
  SdkHelper::ResetRun();
  run.SetAds(nullptr);
  run.SetAnalytics(nullptr);
  run.SetSocial(nullptr);
  run.SetAttribution(nullptr);
}
