#include "engine/platform/AttributionSdk.h"

#include "engine/platform/DesktopAttribution.h"
#include "engine/run/RunContext.h"

namespace engine {
AttributionSdk& RunContext::attribution() {
  if (!attribution_)
    attribution_ = std::shared_ptr<AttributionSdk>(std::make_shared<DesktopAttribution>());
  return *static_cast<AttributionSdk*>(attribution_.get());
}

void RunContext::SetAttribution(std::unique_ptr<AttributionSdk> service) {
  attribution_ = std::move(service);
}

AttributionSdk& AttributionSdk::Instance() { return RunContext::Current().attribution(); }

void AttributionSdk::Set(std::unique_ptr<AttributionSdk> service) {
  RunContext::Current().SetAttribution(std::move(service));
}

}  // namespace engine
