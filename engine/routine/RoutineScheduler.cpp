/*
 * Keeps routines in reusable slots and resumes them in start order. Delay and Start take a slot
 * through Acquire, which also appends its handle to order_; Tick walks that list, and Release
 * frees the slot and raises its generation so that old handles go stale. Release leaves order_
 * alone, and Tick sweeps the stale entries at its end, so routines can be started or cancelled
 * during the walk.
 */
#include "engine/routine/RoutineScheduler.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

bool CanOwn(Component* owner) {
  return !owner || (!owner->destroying() && owner->gameObject()->activeInHierarchy());
}

// An owner on its way out (a hook or tween ending in the frame its object goes) is the normal
// tail of a teardown; an inactive one more likely a mistake worth a line.
void WarnRefused(Component* owner, const char* what) {
  if (owner->destroying()) return;
  Log::Warn(std::string(what) + ": the owner is inactive; nothing started");
}
}  // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
  world_.AddSystem(Phase::Routines, this);
  world_.AddObserver(this);
  world_.SetService<RoutineScheduler>(this);
}

RoutineScheduler::~RoutineScheduler() {
  world_.RemoveSystem(this);
  world_.RemoveObserver(this);
  // Another scheduler may have registered itself since, and its entry must stay.
  if (world_.GetService<RoutineScheduler>() == this) world_.SetService<RoutineScheduler>(nullptr);
}

RoutineHandle RoutineScheduler::Acquire(Component* owner) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.live = true;
  s.owner = owner;
  s.ownerId = owner ? owner->id() : ObjectId{};
  s.startFrame = world_.time().frameCount;
  ++running_;
  RoutineHandle h{index, s.generation};
  order_.push_back(h);
  return h;
}

void RoutineScheduler::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.live = false;
  // On wraparound 0 is skipped, because a handle of generation 0 names no routine.
  if (++s.generation == 0) s.generation = 1;
  s.owner = nullptr;
  s.delayed = {};
  s.step = nullptr;
  free_.push_back(index);
  --running_;
}

RoutineHandle RoutineScheduler::Delay(Component* owner, float seconds,
                                      std::function<void()> action) {
  if (!action) return {};
  if (!CanOwn(owner)) {
    WarnRefused(owner, "Delay");
    return {};
  }
  RoutineHandle h = Acquire(owner);
  Slot& s = slots_[h.index];
  s.timed = true;
  s.delayed = DelayedAction{{seconds}, std::move(action)};
  return h;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Step step) {
  if (!step) return {};
  if (!CanOwn(owner)) {
    WarnRefused(owner, "Routine");
    return {};
  }
  RoutineHandle h = Acquire(owner);
  Slot& s = slots_[h.index];
  s.timed = false;
  s.step = std::move(step);
  return h;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  return h.valid() && h.index < slots_.size() && slots_[h.index].live &&
         slots_[h.index].generation == h.generation;
}

void RoutineScheduler::Cancel(RoutineHandle h) {
  if (IsRunning(h)) Release(h.index);
}

void RoutineScheduler::CancelAll(Component* owner) {
  if (!owner || running_ == 0) return;
  for (const RoutineHandle& h : order_) {
    if (IsRunning(h) && slots_[h.index].owner == owner) Release(h.index);
  }
}

bool RoutineScheduler::OwnerGone(const Slot& s) const {
  if (!s.owner) return false;
  // The id is tested first, so that the pointer is not followed once the owner no longer exists.
  return !Object::IsAlive(s.ownerId) || s.owner->destroying() ||
         !s.owner->gameObject()->activeInHierarchy();
}

template <typename Routine>
void RoutineScheduler::Resume(RoutineHandle h, Routine Slot::*member, float dt) {
  // Moved out while it runs: it may start routines (slots_ can grow) or cancel itself.
  Routine routine = std::move(slots_[h.index].*member);
  const bool done = routine(dt);
  // A routine that cancelled itself may have had its slot reused by a new one. The generation
  // check catches that, and the moved-out callable is dropped instead of overwriting the newcomer.
  if (!IsRunning(h)) return;
  if (done) {
    Release(h.index);
  } else {
    slots_[h.index].*member = std::move(routine);
  }
}

void RoutineScheduler::Tick(World& world, float dt) {
  const int64_t frame = world.time().frameCount;
  // Routines started from here on are appended past `n` and wait for the next frame.
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied, since a routine that starts another can make order_ reallocate.
    const RoutineHandle h = order_[i];
    if (!IsRunning(h)) continue;
    Slot& s = slots_[h.index];
    // Covers routines started earlier in this frame, before the phase ran: one started in frame 10
    // first resumes in frame 11.
    if (s.startFrame == frame) continue;
    if (OwnerGone(s)) {
      Release(h.index);
      continue;
    }
    if (s.timed) {
      Resume(h, &Slot::delayed, dt);
    } else {
      Resume(h, &Slot::step, dt);
    }
  }
  std::erase_if(order_, [this](const RoutineHandle& h) { return !IsRunning(h); });
}

}  // namespace engine
