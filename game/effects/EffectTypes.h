#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the decorative motion and flash components and their designer fields.
void RegisterEffectTypes(engine::TypeRegistry& registry);
