#include "engine/platform/SocialSdk.h"

#include "engine/platform/DesktopSocialSdk.h"
#include "engine/run/RunContext.h"

namespace engine {
SocialSdk& RunContext::social() {
  if (!social_) social_ = std::shared_ptr<SocialSdk>(std::make_shared<DesktopSocialSdk>());
  return *static_cast<SocialSdk*>(social_.get());
}

void RunContext::SetSocial(std::unique_ptr<SocialSdk> service) { social_ = std::move(service); }

SocialSdk& SocialSdk::Instance() { return RunContext::Current().social(); }

void SocialSdk::Set(std::unique_ptr<SocialSdk> service) {
  RunContext::Current().SetSocial(std::move(service));
}

}  // namespace engine
