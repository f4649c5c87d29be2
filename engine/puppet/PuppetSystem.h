#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class PuppetMaster;

/// Advances the puppets of a world in the simulation phase, in registration order. Create it
/// after the animation system so puppets read this frame's poses. Registers itself as the
/// world's PuppetSystem service; puppets join when enabled and leave with their object.
class PuppetSystem final : public FrameSystem, public WorldObserver {
 public:
  explicit PuppetSystem(World& world);
  ~PuppetSystem() override;
  PuppetSystem(const PuppetSystem&) = delete;
  PuppetSystem& operator=(const PuppetSystem&) = delete;

  void Tick(World& world, float dt) override;
  void Add(PuppetMaster* puppet);
  void Remove(PuppetMaster* puppet);
  size_t size() const { return puppets_.size(); }

  void OnComponentDeactivated(Component* c) override;
  void OnComponentDestroyed(Component* c) override;

 private:
  World& world_;
  std::vector<PuppetMaster*> puppets_;
};

}  // namespace engine
