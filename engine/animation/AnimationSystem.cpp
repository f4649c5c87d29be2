/*
 * Keeps a world's animators in a list sorted by creation sequence and advances them once per tick.
 * Each animator's system_ pointer records its membership, so adding twice or removing a stranger
 * does nothing. Event handlers may add or remove animators in the middle of a tick: additions wait
 * in a second list and removals leave null holes, and both are settled once the loop is over.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace engine {

namespace {

bool Earlier(const Animator* a, const Animator* b) { return a->sequence() < b->sequence(); }

}  // namespace

AnimationSystem::AnimationSystem(World& world) : world_(world) {
  world_.AddSystem(Phase::Simulation, this);
  world_.SetService<AnimationSystem>(this);
  // Animators that woke before the system existed.
  std::vector<Animator*> existing;
  world_.FindObjectsOfType(existing, true);
  for (Animator* a : existing) {
    if (!a->destroying()) Add(a);
  }
}

AnimationSystem::~AnimationSystem() {
  // Animators may outlive the system; clearing their pointer keeps their destructors from calling
  // Remove on it.
  for (Animator* a : animators_) {
    if (a) a->system_ = nullptr;
  }
  for (Animator* a : added_) a->system_ = nullptr;
  world_.RemoveSystem(this);
  // Another system may have taken over the service since, and that one must stay registered.
  if (world_.GetService<AnimationSystem>() == this) world_.SetService<AnimationSystem>(nullptr);
}

void AnimationSystem::Add(Animator* animator) {
  if (!animator || animator->system_ == this) return;
  animator->system_ = this;
  if (ticking_) {
    added_.push_back(animator);
  } else {
    Insert(animator);
  }
}

void AnimationSystem::Insert(Animator* animator) {
  // Sorted by sequence, not by time of joining: 3 joining 1, 2, 5 lands before 5.
  auto at = std::upper_bound(animators_.begin(), animators_.end(), animator,
                             [](const Animator* a, const Animator* b) { return Earlier(a, b); });
  animators_.insert(at, animator);
}

void AnimationSystem::Remove(Animator* animator) {
  if (!animator || animator->system_ != this) return;
  animator->system_ = nullptr;
  if (auto it = std::find(added_.begin(), added_.end(), animator); it != added_.end()) {
    added_.erase(it);
    return;
  }
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  // Erasing here would shift the entries under Tick's index and make it skip one.
  if (ticking_) {
    *it = nullptr;
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

size_t AnimationSystem::size() const {
  size_t n = added_.size();
  for (const Animator* a : animators_) n += a != nullptr;
  return n;
}

void AnimationSystem::Tick(World&, float dt) {
  if (dt <= 0.0f) return;  // time scale 0 freezes every animator
  ticking_ = true;
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
  }
  ticking_ = false;
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
  // Animators that joined during the frame (e.g. created by an event handler) start next frame.
  for (Animator* a : added_) Insert(a);
  added_.clear();
}

}  // namespace engine
