/*
 * Turns colliders into Bullet shapes and placements, and built shapes back into plain measures for
 * rays. MakeShape bakes the object's scale into the shape, so ShapeWorldTransform carries only
 * rotation and position. SourceOf records the collider's own unscaled values, whereas RayShapeOf
 * reports the scaled and clamped result.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld_local.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace engine {

// The centre goes through TransformPoint, so scale still shifts an offset centre.
btTransform ShapeWorldTransform(const Collider& c) {
  const Transform& t = *c.transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

// The meaning of dims depends on the kind: full size for a box, radius in x for a sphere, and
// radius, height and direction for a capsule. Scale is not included, so equal records can still
// need different shapes.
ShapeSource SourceOf(const Collider& c) {
  ShapeSource s;
  s.center = c.center;
  s.trigger = c.isTrigger;
  switch (c.shape()) {
    case ColliderShape::Box:
      s.dims = static_cast<const BoxCollider&>(c).size;
      break;
    case ColliderShape::Sphere:
      s.dims = {static_cast<const SphereCollider&>(c).radius, 0, 0};
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      s.dims = {cap.radius, cap.height, static_cast<float>(cap.direction)};
      break;
    }
  }
  return s;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c) {
  // Bullet rounds convex shapes by a margin; keep it below a fifth of the smallest measure so
  // thin boxes keep their size.
  constexpr float kMargin = 0.04f;
  Vec3 s = c.transform()->lossyScale();
  Vec3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  switch (c.shape()) {
    case ColliderShape::Box: {
      Vec3 half = Vec3::Scale(static_cast<const BoxCollider&>(c).size, scale) * 0.5f;
      // The lower bound keeps a flat or zero-sized box from having no thickness.
      half = {std::max(std::fabs(half.x), 1e-4f), std::max(std::fabs(half.y), 1e-4f),
              std::max(std::fabs(half.z), 1e-4f)};
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Half sizes of (1, 0.05, 1) give a margin of 0.01; the full 0.04 applies once the smallest
      // half size reaches 0.2.
      box->setMargin(std::min(kMargin, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case ColliderShape::Sphere: {
      float r = std::fabs(static_cast<const SphereCollider&>(c).radius) *
                std::max({scale.x, scale.y, scale.z});
      return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
    }
    case ColliderShape::Capsule: {
      CapsuleDims d = static_cast<const CapsuleCollider&>(c).worldDims();
      float r = std::max(d.radius, 1e-4f);
      // With no segment left, the capsule becomes a real sphere, and RayShapeOf then reports it as
      // one.
      if (d.halfSegment < 1e-4f) return std::make_unique<btSphereShape>(r);
      // Bullet wants the distance between the cap centres, not the total height: radius 0.5 and
      // height 2 at scale 1 give 1.
      float h = 2.0f * d.halfSegment;
      if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

RayShape RayShapeOf(const btCollisionShape& shape) {
  // Read back from the built shape so rays see exactly the measures the simulation uses.
  RayShape r;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      r.kind = RayShape::Kind::Box;
      // Bullet stores a box's half size with the margin taken off; this getter adds it back.
      r.halfExtents = FromBt(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      r.kind = RayShape::Kind::Sphere;
      r.radius = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(shape);
      r.kind = RayShape::Kind::Capsule;
      r.axis = cap.getUpAxis();
      r.radius = cap.getRadius();
      r.halfSegment = cap.getHalfHeight();
      break;
    }
    default:
      break;
  }
  return r;
}

}  // namespace engine
