#include "app/PhoneScreens.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/DesktopAdNetwork.h"
#include "engine/platform/DesktopAndroidBridge.h"
#include "engine/platform/VpnLibraryStandIn.h"
#include "engine/render/RenderSystem.h"

namespace {

constexpr double kToastSeconds = 2.0;  // a phone's short toast

}  // namespace

PhoneScreens::PhoneScreens(bool userAnswers) {
  dialog_.Set("Hot Bone", "Allow a VPN connection?");
  dialog_.AddButton("OK");
  dialog_.AddButton("CANCEL");
  advert_.opaque = true;
  if (engine::VpnLibraryStandIn* vpn = Vpn(); vpn && userAnswers) vpn->SetDialogInteractive(true);
}

engine::VpnLibraryStandIn* PhoneScreens::Vpn() const {
  auto* bridge = dynamic_cast<engine::DesktopAndroidBridge*>(&engine::AndroidBridge::Instance());
  if (!bridge) return nullptr;
  static const engine::AndroidName name(engine::VpnLibraryStandIn::kBridgeClass);
  return dynamic_cast<engine::VpnLibraryStandIn*>(bridge->StandIn(name));
}

void PhoneScreens::Update(engine::RenderSystem& render, double now) {
  shown_ = nullptr;
  kind_ = Kind::None;
  bool banner = false;
  if (auto* ads = dynamic_cast<engine::DesktopAdNetwork*>(&engine::AdNetwork::Instance())) {
    const engine::AdScreen screen = ads->screen();
    banner = screen.bannerVisible;
    if (screen.showing) {
      const bool rewarded = screen.format == engine::AdFormat::Rewarded;
      char line[96];
      if (screen.countdown > 0.0) {
        std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Ends in %d s",
                      static_cast<int>(std::ceil(screen.countdown)));
      } else {
        std::snprintf(line, sizeof line, "%s", rewarded ? "Reward earned" : "Thanks for watching");
      }
      advert_.Set(rewarded ? "REWARDED ADVERT" : "ADVERT", line);
      if (screen.closeButton) advert_.AddButton("CLOSE");
      shown_ = &advert_;
      kind_ = Kind::Advert;
    }
  }
  engine::VpnLibraryStandIn* vpn = Vpn();
  if (!shown_ && vpn && vpn->dialogOpen()) {
    shown_ = &dialog_;
    kind_ = Kind::Dialog;
  }
  if (vpn && vpn->toastCount() != toastsSeen_) {
    toastsSeen_ = vpn->toastCount();
    toast_ = vpn->lastToast();
    toastUntil_ = now + kToastSeconds;
  }
  render.SetOverlay(shown_);
  render.SetBanner(banner);
  render.SetToast(now < toastUntil_ ? std::string_view(toast_) : std::string_view());
}

void PhoneScreens::Tap(engine::Vec2 at, int width, int height) {
  if (!shown_) return;
  const int button = shown_->ButtonAt(at, width, height);
  if (button < 0) return;
  if (kind_ == Kind::Advert) {
    if (auto* ads = dynamic_cast<engine::DesktopAdNetwork*>(&engine::AdNetwork::Instance())) {
      ads->Close();
    }
  } else if (kind_ == Kind::Dialog) {
    if (engine::VpnLibraryStandIn* vpn = Vpn()) vpn->AnswerDialog(button == 0);
  }
}
