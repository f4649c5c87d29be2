#pragma once

namespace engine {

class TypeRegistry;

/// Registers Camera and VirtualCamera with their designer fields.
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace engine
