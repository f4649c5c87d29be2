/*
 * Keeps the obstacle registered with the world's NavigationWorld while it is enabled; without that
 * service both hooks do nothing.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationWorld.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshObstacle::OnEnable() {
  if (auto* nav = world()->GetService<NavigationWorld>()) nav->AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
  if (auto* nav = world()->GetService<NavigationWorld>()) nav->RemoveObstacle(this);
}

}  // namespace engine
