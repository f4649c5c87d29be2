/*
 * Keeps a list of puppets and advances them on each simulation tick. Construction hooks it into
 * the world and picks up puppets that already exist; destruction undoes the hooks. Removal only
 * blanks a slot, so the list never shrinks under a running tick, and the tick erases the blanks at
 * its end.
 */
#include "engine/puppet/PuppetSystem.h"

#include <algorithm>

#include "engine/puppet/PuppetMaster.h"

namespace engine {

PuppetSystem::PuppetSystem(World& world) : world_(world) {
  world.AddSystem(Phase::Simulation, this);
  world.AddObserver(this);
  world.SetService<PuppetSystem>(this);
  std::vector<PuppetMaster*> existing;
  world.FindObjectsOfType(existing);
  for (PuppetMaster* p : existing) Add(p);
}

PuppetSystem::~PuppetSystem() {
  world_.RemoveSystem(this);
  world_.RemoveObserver(this);
  // Another instance may have become the service since, and its registration must stay.
  if (world_.GetService<PuppetSystem>() == this) world_.SetService<PuppetSystem>(nullptr);
}

void PuppetSystem::Add(PuppetMaster* puppet) {
  // A second entry would advance the same puppet twice per tick.
  if (std::find(puppets_.begin(), puppets_.end(), puppet) == puppets_.end()) {
    puppets_.push_back(puppet);
  }
}

void PuppetSystem::Remove(PuppetMaster* puppet) {
  auto it = std::find(puppets_.begin(), puppets_.end(), puppet);
  if (it != puppets_.end()) *it = nullptr;  // compacted after the tick in progress
}

void PuppetSystem::Tick(World&, float dt) {
  // By index: notifications may enable new puppets.
  for (size_t i = 0; i < puppets_.size(); ++i) {
    if (puppets_[i]) puppets_[i]->Advance(dt);
  }
  std::erase(puppets_, nullptr);
}

void PuppetSystem::OnComponentDeactivated(Component* c) { OnComponentDestroyed(c); }

void PuppetSystem::OnComponentDestroyed(Component* c) {
  if (auto* p = dynamic_cast<PuppetMaster*>(c)) Remove(p);
}

}  // namespace engine
