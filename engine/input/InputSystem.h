#pragma once
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/input/PointerSource.h"
#include "engine/scene/World.h"

namespace engine {

/// Primary-pointer state of the current frame. Samples its source once at the start of each
/// frame (Phase::Input); reachable from components as the world service InputSystem.
/// Only button 0 exists: mouse button 0 and the first touch are the same pointer.
class InputSystem final : public FrameSystem {
 public:
  /// Registers in Phase::Input and as the world's InputSystem service. Systems that read the
  /// frame's events (the UI) must be added after it.
  void Attach(World& world);
  void Detach(World& world);

  /// Not owned; may be null (no pointer at all).
  void SetSource(PointerSource* source) { source_ = source; }
  PointerSource* source() const { return source_; }

  void Tick(World& world, float dt) override;
  /// Samples the events of one frame directly (tests, or a host that owns the loop).
  void Sample(int64_t frame);

  /// The button went down this frame (also when it went up again within the frame).
  bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
  /// The button went up this frame.
  bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
  /// The button is held at the end of the frame's events.
  bool GetMouseButton(int button) const { return button == 0 && held_; }
  /// Last known pointer position in screen pixels, origin bottom-left.
  Vec2 mousePosition() const { return position_; }
  /// This frame's events in the order they happened.
  const std::vector<PointerEvent>& frameEvents() const { return events_; }

 private:
  PointerSource* source_ = nullptr;
  std::vector<PointerEvent> events_;
  Vec2 position_;
  bool down_ = false;
  bool up_ = false;
  bool held_ = false;
};

}  // namespace engine
