#include "game/services/ServiceStandIns.h"

#include <memory>

#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/platform/VpnLibraryStandIn.h"
#include "game/services/Vibrator.h"
#include "game/services/VibratorToolStandIn.h"

void RegisterServiceStandIns() {
  engine::DesktopAndroidBridge::RegisterStandIn(
      Vibrator::kToolClass, [](engine::DesktopAndroidBridge& bridge) {
        return std::make_unique<VibratorToolStandIn>(bridge);
      });
  engine::DesktopAndroidBridge::RegisterStandIn(
      engine::VpnLibraryStandIn::kBridgeClass, [](engine::DesktopAndroidBridge& bridge) {
        return std::make_unique<engine::VpnLibraryStandIn>(bridge);
      });
}
