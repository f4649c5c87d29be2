#pragma once
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

/// Base of the collision shapes. A collider belongs to the nearest rigid body on its object or
/// above it; without one it is static. Shapes are given in the object's local space.
class Collider : public Component {
 public:
  /// Shape centre in the object's local space.
  Vec3 center;
  /// Reports entries instead of colliding.
  bool isTrigger = false;
  /// Part of the level geometry that the navigation mesh is built from.
  bool navigationStatic = false;

  virtual ColliderShape shape() const = 0;
  /// World-space axis-aligned bounds of the shape.
  virtual Bounds bounds() const = 0;
  /// The rigid body this collider belongs to, or none for a static collider.
  Rigidbody* attachedRigidbody() const;

  /// Joins and leaves the physics world (when the world has one).
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  uint32_t physicsSerial_ = 0;  // order of first registration; stable sort key for contacts
};

}  // namespace engine
