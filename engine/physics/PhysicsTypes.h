#pragma once

namespace engine {

class TypeRegistry;

/// Registers Rigidbody and the colliders with their designer fields.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
