#pragma once

namespace engine {

class TypeRegistry;

/// Registers MeshRenderer (material, mesh, size, radius, height, center) and
/// SkinnedMeshRenderer (material, rig, limbRadius, drawScale) with their designer fields, both
/// with the tint and the outline (outlineWidth, outlineColor).
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
