#pragma once
#include <string>

#include "engine/math/Vec2.h"
#include "engine/render/Overlay.h"

namespace engine {
class DesktopAdNetwork;
class RenderSystem;
class RunContext;
}  // namespace engine
class VpnLibraryStandIn;

/// What a phone draws over the game, for the window to show: the ad network's full-screen
/// advert (countdown, close button) and banner, the VPN library's permission dialog, and
/// toasts. Reads the desktop stand-ins each frame and answers them with the user's taps.
class PhoneScreens {
 public:
  /// With a user to answer it, the VPN stand-in's dialog waits for an answer.
  PhoneScreens(engine::RunContext& run, bool userAnswers);

  /// Refreshes what is shown. `now` is the machine's clock. [Units: s]
  void Update(engine::RenderSystem& render, double now);
  /// True while something covers the game and takes the taps.
  bool covering() const { return shown_ != nullptr; }
  /// A tap on the covering screen (screen pixels, bottom-left origin) presses its button.
  void Tap(engine::Vec2 at, int width, int height);

 private:
  // The stand-ins of this run, looked up once (null where the run has another kind).
  engine::DesktopAdNetwork* ads_ = nullptr;
  VpnLibraryStandIn* vpn_ = nullptr;
  engine::Overlay advert_;
  engine::Overlay dialog_;
  const engine::Overlay* shown_ = nullptr;
  int toastsSeen_ = 0;
  std::string toast_;
  double toastUntil_ = 0.0;
};
