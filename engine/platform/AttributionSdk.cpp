#include "engine/platform/AttributionSdk.h"

#include "engine/platform/DesktopAttribution.h"

namespace engine {
namespace {

std::unique_ptr<AttributionSdk>& Installed() {
  static std::unique_ptr<AttributionSdk> sdk;
  return sdk;
}

}  // namespace

AttributionSdk& AttributionSdk::Instance() {
  auto& s = Installed();
  if (!s) s = std::make_unique<DesktopAttribution>();
  return *s;
}

void AttributionSdk::Set(std::unique_ptr<AttributionSdk> sdk) { Installed() = std::move(sdk); }

}  // namespace engine
