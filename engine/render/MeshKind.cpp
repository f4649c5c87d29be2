/*
 * Maps mesh kinds to their names and back through one table.
 */
#include "engine/render/MeshKind.h"

namespace engine {
namespace {
// Must keep the order of MeshKind, whose values index it.
constexpr std::string_view kNames[] = {"Box", "Sphere", "Capsule", "Cylinder"};
}  // namespace

std::string_view MeshKindName(MeshKind kind) { return kNames[static_cast<int>(kind)]; }

bool ParseMeshKind(std::string_view name, MeshKind& out) {
  for (int i = 0; i < 4; ++i) {
    if (kNames[i] == name) {
      out = static_cast<MeshKind>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
