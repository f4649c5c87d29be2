/*
 * Tells the type registry which members of the rigidbody and the three collider shapes designers
 * may edit, binding each name to a member and many of them to a limit. One helper adds the fields
 * that the collider shapes share, then hands the builder back so each shape can chain its own
 * fields after them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// A body larger than a whole arena is a slip of the decimal point.
constexpr FieldLimit kLength = FieldLimit::Above(0, 1000);

// T stays the concrete shape throughout, so a caller can go on to bind members that Collider
// itself lacks, such as a box's size.
template <typename T>
TypeBuilder<T> ColliderFields(TypeBuilder<T> b) {
  return b.Field("center", &Collider::center)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("navigationStatic", &Collider::navigationStatic);
}
}  // namespace

void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass, FieldLimit::Above(0, 1e6))
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("drag", &Rigidbody::drag, FieldLimit::Between(0, 1e6))
      .Field("angularDrag", &Rigidbody::angularDrag, FieldLimit::Between(0, 1e6))
      .Field("constraints", &Rigidbody::constraints, FieldLimit::Between(0, kFreezeAll));
  ColliderFields(r.Register<BoxCollider>("BoxCollider")).Field("size", &BoxCollider::size, kLength);
  ColliderFields(r.Register<SphereCollider>("SphereCollider"))
      .Field("radius", &SphereCollider::radius, kLength);
  ColliderFields(r.Register<CapsuleCollider>("CapsuleCollider"))
      .Field("radius", &CapsuleCollider::radius, kLength)
      .Field("height", &CapsuleCollider::height, FieldLimit::Between(0, 1000))
      .Field("direction", &CapsuleCollider::direction, FieldLimit::Between(0, 2));
}

}  // namespace engine
