#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/routine/DelayedAction.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineSteps.h"
#include "engine/scene/World.h"

namespace engine {

/// Runs routines owned by components: delayed actions and general per-frame routines.
///
/// - Routines resume in the Routines phase of a frame, after the Update hooks, in the order
///   they were started. One never resumes in the frame in which it was started, even with a
///   0 s wait; routines started by a routine therefore begin next frame at the earliest.
/// - Waits are in scaled time: at time scale 0 nothing becomes due. Every wait ends by the
///   rule of RoutineWait; a delayed action is the DelayedAction routine.
/// - A routine lives and dies with its owner: it stops for good once the owner's object is
///   deactivated, or once Destroy has been called on the owner or its object.
/// - A null owner makes a routine that only ends by finishing or by its handle.
class RoutineScheduler final : public FrameSystem, public WorldObserver {
 public:
  /// Called once per frame with the frame's scaled delta; returns true when finished.
  using Step = std::function<bool(float dt)>;

  /// Joins `world` as its Routines system, an observer and the RoutineScheduler service.
  /// Must be destroyed before the world.
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `action` once, `seconds` of scaled time from now: starts a DelayedAction, held
  /// without type erasure. An inactive or dying owner, or an empty action, starts nothing and
  /// gives an empty handle.
  RoutineHandle Delay(Component* owner, float seconds, std::function<void()> action);
  /// Resumes `step` once per frame, from the next frame on, until it returns true.
  RoutineHandle Start(Component* owner, Step step);
  RoutineHandle Start(Component* owner, RoutineSteps steps) {
    return Start(owner, std::move(steps).Build());
  }

  /// Stops one routine. Stale, empty or repeated handles are ignored.
  void Cancel(RoutineHandle handle);
  /// Stops every routine of `owner`.
  void CancelAll(Component* owner);
  /// Started and neither finished nor stopped.
  bool IsRunning(RoutineHandle handle) const;
  size_t runningCount() const { return running_; }

  void Tick(World& world, float dt) override;
  void OnComponentDeactivated(Component* c) override { CancelAll(c); }
  void OnComponentDestroyed(Component* c) override { CancelAll(c); }

 private:
  struct Slot {
    uint32_t generation = 1;
    bool live = false;
    bool timed = false;  // runs `delayed` rather than `step`
    Component* owner = nullptr;
    ObjectId ownerId;
    int64_t startFrame = 0;
    DelayedAction delayed;
    Step step;
  };

  RoutineHandle Acquire(Component* owner);
  void Release(uint32_t index);
  bool OwnerGone(const Slot& slot) const;
  /// Resumes the routine held in `member` of the handle's slot for one frame.
  template <typename Routine>
  void Resume(RoutineHandle h, Routine Slot::*member, float dt);

  World& world_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<RoutineHandle> order_;  // start order; stale entries dropped after each tick
  size_t running_ = 0;
};

}  // namespace engine
