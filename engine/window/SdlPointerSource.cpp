#include "engine/window/SdlPointerSource.h"

namespace engine {

SdlPointerSource::SdlPointerSource() { pending_.reserve(256); }

void SdlPointerSource::Poll(int64_t, std::vector<PointerEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlPointerSource::Push(PointerPhase phase, Vec2 at) {
  if (held_) {
    if (phase == PointerPhase::Down) {
      heldPress_ = true;
    } else if (phase == PointerPhase::Up && heldPress_) {
      heldPress_ = false;
      heldTap_ = true;
      heldTapAt_ = at;
    }
    return;
  }
  // One primary pointer: moves without a press, a second press or a stray release say nothing.
  if (phase == PointerPhase::Down) {
    if (pressed_) return;
    pressed_ = true;
  } else if (phase == PointerPhase::Up) {
    if (!pressed_) return;
    pressed_ = false;
  } else if (!pressed_) {
    last_ = at;
    return;
  }
  last_ = at;
  pending_.push_back({phase, at});
}

void SdlPointerSource::SetHeld(bool held) {
  if (held && pressed_) {
    pending_.push_back({PointerPhase::Up, last_});
    pressed_ = false;
  }
  if (!held) heldTap_ = heldPress_ = false;
  held_ = held;
}

bool SdlPointerSource::TakeHeldTap(Vec2& at) {
  if (!heldTap_) return false;
  heldTap_ = false;
  at = heldTapAt_;
  return true;
}

}  // namespace engine
