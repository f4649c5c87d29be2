/*
 * Registers the agent with the world's NavigationWorld while it is enabled, and forwards path
 * resets and warps there. A new destination is only recorded and flagged here, for that service to
 * plan later.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshAgent::OnEnable() {
  if (auto* nav = world()->GetService<NavigationWorld>()) nav->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (auto* nav = world()->GetService<NavigationWorld>()) nav->RemoveAgent(this);
  velocity_ = Vec3{};
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  destination_ = target;
  replan_ = true;
  return onMesh_;
}

// Without a world or service the path state is cleared locally, so hasPath() and pathPending()
// still turn false.
void NavMeshAgent::ResetPath() {
  if (auto* nav = world() ? world()->GetService<NavigationWorld>() : nullptr) {
    nav->ResetPath(this);
    return;
  }
  hasPath_ = false;
  replan_ = false;
  remainingDistance_ = 0.0f;
}

bool NavMeshAgent::Warp(const Vec3& position) {
  auto* nav = world() ? world()->GetService<NavigationWorld>() : nullptr;
  return nav && nav->Warp(this, position);
}

}  // namespace engine
