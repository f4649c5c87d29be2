#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the application core's components for templates.
void RegisterCoreTypes(engine::TypeRegistry& registry);
