/*
 * Finds the body a collider belongs to and keeps the collider registered with physics while it is
 * enabled. The service is looked up on each switch, so a world without one skips the step.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  if (!gameObject()) return nullptr;
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (auto* body = t->gameObject()->GetComponent<Rigidbody>()) {
      // A body being destroyed is passed over and the search continues up the parents.
      if (!body->destroying()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (auto* physics = world()->GetService<PhysicsWorld>()) physics->AddCollider(this);
}

void Collider::OnDisable() {
  if (auto* physics = world()->GetService<PhysicsWorld>()) physics->RemoveCollider(this);
}

}  // namespace engine
