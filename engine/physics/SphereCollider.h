#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  std::string_view TypeName() const override { return "SphereCollider"; }
  /// Before the object's scale (the largest axis applies). [Units: m]
  float radius = 0.5f;

  ColliderShape shape() const override { return ColliderShape::Sphere; }
  Bounds bounds() const override;
};

}  // namespace engine
