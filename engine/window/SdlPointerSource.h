#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/PointerSource.h"

namespace engine {

/// The window's pointer: the left mouse button, or the first finger down, as one primary
/// pointer in drawable pixels from the bottom-left. The window feeds it as it reads events at
/// the start of a frame; the input system takes them in that same frame.
class SdlPointerSource final : public PointerSource {
 public:
  SdlPointerSource();

  void Poll(int64_t frame, std::vector<PointerEvent>& out) override;

  /// Feeds from the window. [Units: pixels, origin bottom-left]
  void Push(PointerPhase phase, Vec2 at);
  /// While held (the game is paused, or something covers it), events are kept from the game.
  /// A press in progress stays down for the game: at the end of the hold it goes on from where
  /// the pointer is then, or is let go there if it was released meanwhile.
  void SetHeld(bool held);
  bool pressed() const { return pressed_; }
  /// A tap (a press and its release) that came while held, for what is drawn over the game to take:
  /// true once per tap, with its place. [Units: pixels, origin bottom-left]
  bool TakeHeldTap(Vec2& at);

 private:
  std::vector<PointerEvent> pending_;
  bool pressed_ = false;
  bool held_ = false;
  bool heldPress_ = false;  // a press that began while held: only its release is a tap
  bool heldDrag_ = false;   // the game's press, kept down through the hold
  bool heldDragMoved_ = false;
  bool heldDragLetGo_ = false;
  bool heldTap_ = false;
  Vec2 heldTapAt_;
  Vec2 last_;
};

}  // namespace engine
