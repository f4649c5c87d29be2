#pragma once

namespace engine {

class TypeRegistry;

/// Registers PuppetMaster and BehaviourPuppet with their designer fields.
void RegisterPuppetTypes(TypeRegistry& registry);

}  // namespace engine
