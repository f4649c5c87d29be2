#include "app/PhoneScreens.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/desktop/DesktopAdNetwork.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/render/RenderSystem.h"
#include "engine/run/RunContext.h"
#include "game/services/VpnLibraryStandIn.h"

namespace {

constexpr double kToastSeconds = 2.0;  // a phone's short toast

}  // namespace

PhoneScreens::PhoneScreens(engine::RunContext& run, bool userAnswers) {
  dialog_.Set("Hot Bone", "Allow a VPN connection?");
  dialog_.AddButton("OK");
  dialog_.AddButton("CANCEL");
  advert_.opaque = true;
  ads_ = dynamic_cast<engine::DesktopAdNetwork*>(&run.ads());
  vpn_ = VpnLibraryStandIn::Installed(run.android());
  if (vpn_ && userAnswers) vpn_->SetDialogInteractive(true);
}

void PhoneScreens::Update(engine::RenderSystem& render, double now) {
  shown_ = nullptr;
  bool banner = false;
  if (ads_) {
    const engine::AdScreen screen = ads_->screen();
    banner = screen.bannerVisible;
    if (screen.showing) {
      const bool rewarded = screen.format == engine::AdFormat::Rewarded;
      char line[96];
      if (screen.countdown > 0.0) {
        // Rounded up, so 0.2 s left still reads 1 s and 0 is not shown while the countdown runs.
        std::snprintf(line, sizeof line, rewarded ? "Reward in %d s" : "Ends in %d s",
                      static_cast<int>(std::ceil(screen.countdown)));
      } else {
        std::snprintf(line, sizeof line, "%s", rewarded ? "Reward earned" : "Thanks for watching");
      }
      advert_.Set(rewarded ? "REWARDED ADVERT" : "ADVERT", line);
      if (screen.closeButton) advert_.AddButton("CLOSE");
      shown_ = &advert_;
    }
  }
  if (!shown_ && vpn_ && vpn_->dialogOpen()) shown_ = &dialog_;
  // Compares the count, not the text, so the same message twice restarts the two seconds. Of
  // several toasts between two updates only the last is shown.
  if (vpn_ && vpn_->toastCount() != toastsSeen_) {
    toastsSeen_ = vpn_->toastCount();
    toast_ = vpn_->lastToast();
    toastUntil_ = now + kToastSeconds;
  }
  render.SetOverlay(shown_);
  render.SetBanner(banner);
  render.SetToast(now < toastUntil_ ? std::string_view(toast_) : std::string_view());
}

void PhoneScreens::Tap(engine::Vec2 at, int width, int height) {
  const int button = shown_ ? shown_->ButtonAt(at, width, height) : -1;
  if (button < 0) return;
  if (shown_ == &advert_) {
    ads_->Close();
  } else {
    // OK was added first, so button 0 grants and CANCEL denies.
    vpn_->AnswerDialog(button == 0);
  }
}
