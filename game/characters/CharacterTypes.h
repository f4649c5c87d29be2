#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the figures' component types and their designer fields.
void RegisterCharacterTypes(engine::TypeRegistry& registry);
