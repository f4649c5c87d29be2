#pragma once

namespace engine {
class TypeRegistry;
}

/// Registers the services' component types for templates, and their desktop stand-ins.
void RegisterServiceTypes(engine::TypeRegistry& registry);
