#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {
template <typename T>
TypeBuilder<T> ColliderFields(TypeBuilder<T> b) {
  return b.Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("navigationStatic", &Collider::navigationStatic);
}
}  // namespace

void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("constraints", &Rigidbody::constraints);
  ColliderFields(r.Register<BoxCollider>("BoxCollider")).Field("size", &BoxCollider::size);
  ColliderFields(r.Register<SphereCollider>("SphereCollider"))
      .Field("radius", &SphereCollider::radius);
  ColliderFields(r.Register<CapsuleCollider>("CapsuleCollider"))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
