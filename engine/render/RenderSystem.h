#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Overlay.h"
#include "engine/render/SceneDrawing.h"
#include "engine/scene/World.h"

namespace engine {

class RenderBackend;

/// The render phase of a windowed run: gathers the frame's draw list from the world and hands
/// it to the backend. Headless runs never add it, so they build no draw list at all.
class RenderSystem final : public FrameSystem {
 public:
  /// The backend is not owned and must outlive the system.
  explicit RenderSystem(RenderBackend& backend);

  /// Registers in Phase::Render.
  void Attach(World& world);
  void Detach(World& world);

  void Tick(World& world, float dt) override;

  /// Dims the frame under a "PAUSED" notice.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  /// A notice over the frame (an advert, a dialog), not owned; null for none. The pause
  /// notice goes over it.
  void SetOverlay(const Overlay* overlay) { overlay_ = overlay; }
  /// A strip along the bottom of the screen, where a phone shows its banner advert.
  void SetBanner(bool shown) { banner_ = shown; }
  /// A short message near the bottom of the screen; the text must live until the next frame
  /// is drawn. Empty for none.
  void SetToast(std::string_view text) { toast_ = text; }
  /// A line of text along the bottom of every frame (wrapped to the width), over a dark band,
  /// for tools to say something the game does not; empty = none.
  void SetNotice(std::string notice);
  const std::string& notice() const { return notice_; }

  /// The list of the last frame drawn.
  const DrawList& lastList() const { return list_; }
  /// Seconds spent gathering and drawing the last frame. [Units: s]
  double lastSeconds() const { return lastSeconds_; }

 private:
  void AddOverlay(const Overlay& overlay);
  void AddBanner();
  void AddToast();
  void AddNotice();

  RenderBackend& backend_;
  SceneDrawing drawing_;
  DrawList list_;
  bool paused_ = false;
  Overlay pause_;
  const Overlay* overlay_ = nullptr;
  bool banner_ = false;
  std::string_view toast_;
  std::string notice_;
  /// The notice cut into lines, rewrapped when the width changes.
  std::vector<std::string> noticeLines_;
  int noticeWidth_ = 0;
  double lastSeconds_ = 0.0;
};

}  // namespace engine
