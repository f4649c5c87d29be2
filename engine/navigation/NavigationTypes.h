#pragma once

namespace engine {

class TypeRegistry;

/// Registers NavMeshAgent and NavMeshObstacle with their designer fields.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine
