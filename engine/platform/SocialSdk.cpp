/*
 * Gives the run context its social service, made on first use as the desktop one, and ties each
 * service set to that context.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/platform/DesktopSocialSdk.h"
#include "engine/run/RunContext.h"

namespace engine {
SocialSdk& RunContext::social() {
  if (!social_) SetSocial(std::make_unique<DesktopSocialSdk>());
  return *static_cast<SocialSdk*>(social_.get());
}

void RunContext::SetSocial(std::unique_ptr<SocialSdk> service) {
  if (service) service->run_ = this;
  social_ = std::shared_ptr<SocialSdk>(std::move(service));
}

}  // namespace engine
