/*
 * Turns the pointer events of one frame into press, release and held flags. Tick hands the world's
 * frame number to Sample, which drops the last frame's events, polls the source and replays what
 * arrived in order.
 */
#include "engine/input/InputSystem.h"

namespace engine {

void InputSystem::Attach(World& world) {
  world.AddSystem(Phase::Input, this);
  world.SetService<InputSystem>(this);
}

void InputSystem::Detach(World& world) {
  world.RemoveSystem(this);
  if (world.GetService<InputSystem>() == this) world.SetService<InputSystem>(nullptr);
}

void InputSystem::Tick(World& world, float) { Sample(world.time().frameCount); }

void InputSystem::Sample(int64_t frame) {
  events_.clear();
  down_ = up_ = false;
  if (source_) source_->Poll(frame, events_);
  for (const PointerEvent& e : events_) {
    position_ = e.position;
    switch (e.phase) {
      case PointerPhase::Down:
        // A second down without an up (a lost release) is not a new press.
        if (!held_) down_ = true;
        held_ = true;
        break;
      case PointerPhase::Up:
        // A release counts only after a press, so a stray up reports nothing.
        if (held_) up_ = true;
        held_ = false;
        break;
      case PointerPhase::Move:
        break;
    }
  }
}

}  // namespace engine
