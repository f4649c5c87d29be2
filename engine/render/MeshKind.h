#pragma once
#include <string_view>

namespace engine {

/// The primitive a mesh renderer draws, centred on its object.
enum class MeshKind { Box, Sphere, Capsule, Cylinder };

/// The name templates use ("Box", "Sphere", "Capsule", "Cylinder").
std::string_view MeshKindName(MeshKind kind);
/// False for a name that is none of them.
bool ParseMeshKind(std::string_view name, MeshKind& out);

}  // namespace engine
