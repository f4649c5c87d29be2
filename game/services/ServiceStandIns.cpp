#include "game/services/ServiceStandIns.h"

#include <memory>

#include "engine/platform/DesktopAndroidBridge.h"
#include "game/services/Vibrator.h"
#include "game/services/VibratorToolStandIn.h"

void RegisterServiceStandIns() {
  engine::DesktopAndroidBridge::RegisterStandIn(
      Vibrator::kToolClass,
      [](engine::DesktopAndroidBridge&) { return std::make_unique<VibratorToolStandIn>(); });
}
