/*
 * Hands out the run's ad, analytics, social, attribution and Android services, each built on first
 * request and then kept. A getter creates its default through the matching setter, so defaults and
 * supplied services are bound to the run in the same way.
 */
#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAdNetwork.h"
#include "engine/platform/desktop/DesktopAnalytics.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/platform/desktop/DesktopAttribution.h"
#include "engine/platform/desktop/DesktopSocialSdk.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/platform/sdk/Analytics.h"
#include "engine/platform/sdk/AttributionSdk.h"
#include "engine/platform/sdk/SocialSdk.h"
#include "engine/run/RunContext.h"

// A run's platform services: those set before first use, else the desktop's stand-ins. A phone
// build links its own definitions of these in place of this file.
namespace engine {

AdNetwork& RunContext::ads() {
  if (!ads_) SetAds(std::make_unique<DesktopAdNetwork>());
  return *static_cast<AdNetwork*>(ads_.get());
}

void RunContext::SetAds(std::unique_ptr<AdNetwork> service) {
  // Bound before it is stored, so ads() does not hand out a service without its run.
  if (service) service->run_ = this;
  // Converted to a pointer to the interface before storing, to match the type that ads() casts
  // back to.
  ads_ = std::shared_ptr<AdNetwork>(std::move(service));
}

Analytics& RunContext::analytics() {
  if (!analytics_) SetAnalytics(std::make_unique<DesktopAnalytics>());
  return *static_cast<Analytics*>(analytics_.get());
}

// Passing null empties the slot, and the next analytics() call builds the desktop default again.
void RunContext::SetAnalytics(std::unique_ptr<Analytics> service) {
  if (service) service->run_ = this;
  analytics_ = std::shared_ptr<Analytics>(std::move(service));
}

SocialSdk& RunContext::social() {
  // Built without a journal, so this default leaves trace lines but no journal lines.
  if (!social_) SetSocial(std::make_unique<DesktopSocialSdk>());
  return *static_cast<SocialSdk*>(social_.get());
}

void RunContext::SetSocial(std::unique_ptr<SocialSdk> service) {
  if (service) service->run_ = this;
  social_ = std::shared_ptr<SocialSdk>(std::move(service));
}

AttributionSdk& RunContext::attribution() {
  if (!attribution_) SetAttribution(std::make_unique<DesktopAttribution>());
  return *static_cast<AttributionSdk*>(attribution_.get());
}

// Replacing the service drops this slot's hold on the old one, so references taken earlier from
// attribution() must not be used afterwards.
void RunContext::SetAttribution(std::unique_ptr<AttributionSdk> service) {
  if (service) service->run_ = this;
  attribution_ = std::shared_ptr<AttributionSdk>(std::move(service));
}

AndroidBridge& RunContext::android() {
  if (!android_) SetAndroid(std::make_unique<DesktopAndroidBridge>());
  return *static_cast<AndroidBridge*>(android_.get());
}

void RunContext::SetAndroid(std::unique_ptr<AndroidBridge> service) {
  if (service) service->run_ = this;
  android_ = std::shared_ptr<AndroidBridge>(std::move(service));
}

}  // namespace engine
