#pragma once

namespace engine {

class TypeRegistry;

/// Registers MeshRenderer (material, mesh, size, radius, height, center) and
/// SkinnedMeshRenderer (material, rig, limbRadius) with their designer fields.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
