#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  std::string_view TypeName() const override { return "BoxCollider"; }
  /// Full size along the object's local axes, before the object's scale. [Units: m]
  Vec3 size = Vec3::One();

  ColliderShape shape() const override { return ColliderShape::Box; }
  Bounds bounds() const override;
};

}  // namespace engine
