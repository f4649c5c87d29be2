#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/PointerSource.h"

namespace engine {

/// A list of timed pointer events for headless runs and tests. Frames are the world's frame
/// numbers (the first Step is frame 1); events of one frame keep the order they were added in.
class ScriptedPointerSource final : public PointerSource {
 public:
  ScriptedPointerSource& Add(int64_t frame, PointerEvent event);
  ScriptedPointerSource& Down(int64_t frame, Vec2 px) {
    return Add(frame, {PointerPhase::Down, px});
  }
  ScriptedPointerSource& Move(int64_t frame, Vec2 px) {
    return Add(frame, {PointerPhase::Move, px});
  }
  ScriptedPointerSource& Up(int64_t frame, Vec2 px) { return Add(frame, {PointerPhase::Up, px}); }

  void Poll(int64_t frame, std::vector<PointerEvent>& out) override;
  /// Every event has been reported.
  bool finished() const { return next_ == events_.size(); }

 private:
  struct Timed {
    int64_t frame;
    PointerEvent event;
  };
  std::vector<Timed> events_;  // from next_ on: sorted by frame (stable) unless unsorted_
  size_t next_ = 0;
  bool unsorted_ = false;
};

}  // namespace engine
