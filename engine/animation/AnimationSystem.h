#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class Animator;

/// Advances every active and enabled animator of one world by the frame's scaled delta, in
/// creation order, in the Simulation phase. Constructing it registers it with the world as a
/// frame system and as a service (animators find it there); destroy it before its world.
class AnimationSystem final : public FrameSystem {
 public:
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Tick(World& world, float dt) override;

  void Add(Animator* animator);
  void Remove(Animator* animator);
  /// Animators registered (active or not).
  size_t size() const;

 private:
  void Insert(Animator* animator);

  World& world_;
  std::vector<Animator*> animators_;  // creation order; null while removed during a tick
  std::vector<Animator*> added_;      // joined during a tick
  bool ticking_ = false;
  bool holes_ = false;
};

}  // namespace engine
