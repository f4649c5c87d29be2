/*
 * Gives the run context its attribution service: a desktop one is made on first use, and setting
 * null makes the next use create one afresh.
 */
#include "engine/platform/AttributionSdk.h"

#include "engine/platform/DesktopAttribution.h"
#include "engine/run/RunContext.h"

namespace engine {
AttributionSdk& RunContext::attribution() {
  if (!attribution_) SetAttribution(std::make_unique<DesktopAttribution>());
  return *static_cast<AttributionSdk*>(attribution_.get());
}

void RunContext::SetAttribution(std::unique_ptr<AttributionSdk> service) {
  if (service) service->run_ = this;
  attribution_ = std::shared_ptr<AttributionSdk>(std::move(service));
}

}  // namespace engine
