#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule's world-space measures: the object's scale applied.
struct CapsuleDims {
  int axis = 1;
  float radius = 0.5f;       ///< [Units: m]
  float halfSegment = 0.5f;  ///< half the distance between the cap centres [Units: m]
};

class CapsuleCollider : public Collider {
 public:
  std::string_view TypeName() const override { return "CapsuleCollider"; }
  float radius = 0.5f;  ///< [Units: m]
  float height = 2.0f;  ///< total, caps included [Units: m]
  int direction = 1;    ///< axis of the capsule: 0 = x, 1 = y, 2 = z

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  Bounds bounds() const override;
  CapsuleDims worldDims() const;
};

}  // namespace engine
