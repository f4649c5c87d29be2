/*
 * Sets the player class name for the Android bridge, then gives the desktop bridge one factory for
 * the vibrator tool's class and one for the VPN library's.
 */
#include "game/services/ServiceStandIns.h"

#include <memory>

#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "game/services/Vibrator.h"
#include "game/services/VibratorToolStandIn.h"
#include "game/services/VpnLibraryStandIn.h"

void RegisterServiceStandIns() {
  // The app's Android activity; the desktop bridge stands in for it.
  engine::AndroidBridge::SetPlayerClass("com.hotbone.engine.HotBonePlayerActivity");
  // The factories capture nothing and receive the bridge as an argument, so a registration is not
  // tied to one bridge object.
  engine::DesktopAndroidBridge::RegisterStandIn(
      Vibrator::kToolClass, [](engine::DesktopAndroidBridge& bridge) {
        return std::make_unique<VibratorToolStandIn>(bridge);
      });
  engine::DesktopAndroidBridge::RegisterStandIn(
      VpnLibraryStandIn::kBridgeClass, [](engine::DesktopAndroidBridge& bridge) {
        return std::make_unique<VpnLibraryStandIn>(bridge);
      });
}
