#include "engine/platform/SocialSdk.h"

#include "engine/platform/DesktopSocialSdk.h"

namespace engine {
namespace {

std::unique_ptr<SocialSdk>& Installed() {
  static std::unique_ptr<SocialSdk> sdk;
  return sdk;
}

}  // namespace

SocialSdk& SocialSdk::Instance() {
  auto& s = Installed();
  if (!s) s = std::make_unique<DesktopSocialSdk>();
  return *s;
}

void SocialSdk::Set(std::unique_ptr<SocialSdk> sdk) { Installed() = std::move(sdk); }

}  // namespace engine
