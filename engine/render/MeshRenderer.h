#pragma once
#include <string_view>

#include "engine/math/Vec3.h"
#include "engine/render/MeshKind.h"
#include "engine/render/Renderer.h"

namespace engine {

/// One primitive drawn with a material, placed, turned and scaled by its object.
class MeshRenderer final : public Renderer {
 public:
  MeshKind mesh = MeshKind::Box;
  /// Box edge lengths. [Units: m] [Limit: > 0 each]
  Vec3 size = Vec3::One();
  /// Radius of the sphere, capsule or cylinder. [Units: m] [Limit: > 0]
  float radius = 0.5f;
  /// Length of the capsule (caps included) or cylinder along the object's up axis.
  /// [Units: m] [Limit: > 0; for a capsule, at least 2 x radius]
  float height = 2.0f;
  /// Where the primitive's centre sits in the object's local space. [Units: m]
  Vec3 center;

  std::string_view TypeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
