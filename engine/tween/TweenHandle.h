#pragma once
#include <cstdint>

namespace engine {

/// Names one tween or sequence of a TweenManager: a pool slot and the generation it had when
/// the tween was made, so a handle to a finished or killed tween reads as stale.
struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: names no tween

  bool valid() const { return generation != 0; }
  constexpr bool operator==(const TweenHandle&) const = default;
};

/// What a tween does at the end of each loop but the last.
enum class LoopType : uint8_t {
  Restart,  ///< jump back to the start values and play forward again
  Yoyo,     ///< play backwards, then forwards, and so on
};

/// How a tween to Euler angles turns.
enum class RotateMode : uint8_t {
  Fast,           ///< along the shorter arc to the same orientation (350 -> 10 crosses 0)
  FastBeyond360,  ///< each angle moves literally, so 0 -> 720 makes two turns
};

}  // namespace engine
