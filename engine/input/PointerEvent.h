#pragma once
#include "engine/math/Vec2.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

/// One change of the primary pointer (mouse button 0 or the first touch).
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  /// Screen pixels, origin at the bottom-left corner.
  Vec2 position;
};

}  // namespace engine
