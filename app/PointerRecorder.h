#pragma once
#include <cstdint>
#include <vector>

#include "app/InputScript.h"
#include "engine/input/PointerSource.h"

/// Passes on another source's pointer events and keeps each, with the frame the game took it
/// in: what the game saw, so a replay feeds the same events to the same frames.
class PointerRecorder final : public engine::PointerSource {
 public:
  explicit PointerRecorder(engine::PointerSource& inner) : inner_(inner) { events_.reserve(4096); }

  void Poll(int64_t frame, std::vector<engine::PointerEvent>& out) override {
    const size_t before = out.size();
    inner_.Poll(frame, out);
    for (size_t i = before; i < out.size(); ++i) events_.push_back({frame, out[i]});
  }

  const std::vector<RecordedPointerEvent>& events() const { return events_; }

 private:
  engine::PointerSource& inner_;
  std::vector<RecordedPointerEvent> events_;
};
