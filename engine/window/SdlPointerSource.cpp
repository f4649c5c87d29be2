#include "engine/window/SdlPointerSource.h"

namespace engine {

SdlPointerSource::SdlPointerSource() { pending_.reserve(256); }

void SdlPointerSource::Poll(int64_t, std::vector<PointerEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlPointerSource::Push(PointerPhase phase, Vec2 at) {
  if (held_ && (heldDrag_ || heldDragLetGo_)) {
    // The game's own press, under the hold: where it is, and whether it has been let go.
    if (phase == PointerPhase::Down && heldDragLetGo_) {
      heldPress_ = true;
    } else if (phase == PointerPhase::Up && heldPress_) {
      heldPress_ = false;
      heldTap_ = true;
      heldTapAt_ = at;
    } else if (phase != PointerPhase::Down && heldDrag_) {
      heldDragMoved_ = heldDragMoved_ || !(at == last_);
      last_ = at;
      if (phase == PointerPhase::Up) {
        heldDrag_ = false;
        heldDragLetGo_ = true;
      }
    }
    return;
  }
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
  if (held == held_) {
    if (!held) heldTap_ = heldPress_ = false;
    return;
  }
  if (held && pressed_) {
    // A drag held into a pause is not a release: letting go would stop or throw.
    heldDrag_ = true;
    heldDragMoved_ = heldDragLetGo_ = false;
  }
  if (!held) {
    if (heldDragLetGo_) {
      pending_.push_back({PointerPhase::Up, last_});
      pressed_ = false;
    } else if (heldDrag_ && heldDragMoved_) {
      pending_.push_back({PointerPhase::Move, last_});
    }
    heldDrag_ = heldDragMoved_ = heldDragLetGo_ = false;
    heldTap_ = heldPress_ = false;
  }
  held_ = held;
}

bool SdlPointerSource::TakeHeldTap(Vec2& at) {
  if (!heldTap_) return false;
  heldTap_ = false;
  at = heldTapAt_;
  return true;
}

}  // namespace engine
