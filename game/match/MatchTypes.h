#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the match's component types and their designer fields.
void RegisterMatchTypes(engine::TypeRegistry& registry);
