#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld_local.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Walks the broadphase leaves the ray's box passes through and tests each candidate's shapes
// analytically; keeps the nearest entry. Holds no containers, so a ray never allocates.
struct NearestRay final : btBroadphaseRayCallback {
  btVector3 from, dir;  // world, unit direction
  LayerMask mask;
  float best;  // nearest distance so far, or the ray's reach
  ColliderEntry* hit = nullptr;
  btVector3 normal;

  NearestRay(const btVector3& f, const btVector3& d, float reach, LayerMask m)
      : from(f), dir(d), mask(m), best(reach) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = reach;
  }

  // The ray in a shape's frame `t` (given as a frame relative to where `o`, `d` live).
  void Test(ColliderEntry* e, const btTransform& t, const btVector3& o, const btVector3& d,
            const btMatrix3x3& toWorld) {
    if (!mask.Contains(e->collider->gameObject()->layer())) return;
    ShapeHit h;
    if (!RayShapeTest(e->rayShape, FromBt(t.invXform(o)), FromBt(d * t.getBasis()), best, h)) {
      return;
    }
    if (hit && !(h.distance < best)) return;  // the first of equals stays
    best = h.distance;
    hit = e;
    normal = toWorld * (t.getBasis() * ToBt(h.normal));
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info || info->trigger) return true;
    static const btMatrix3x3 kIdentity = btMatrix3x3::getIdentity();
    if (info->entry) {
      Test(info->entry, object->getWorldTransform(), from, dir, kIdentity);
      return true;
    }
    if (!info->body) return true;
    PhysicsBody& b = *info->body;
    if (b.solids.empty()) return true;
    // Into the body's frame once, then into each part's.
    const btTransform& w = object->getWorldTransform();
    btVector3 o = w.invXform(from), d = dir * w.getBasis();
    int n = std::min(b.compound.getNumChildShapes(), static_cast<int>(b.solids.size()));
    for (int i = 0; i < n; ++i)
      Test(b.solids[i], b.compound.getChildTransform(i), o, d, w.getBasis());
    return true;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit& hit) {
  float len = direction.Length();
  if (len < 1e-6f || !(maxDistance > 0.0f) || layerMask.value == 0) return false;
  float reach = std::min(maxDistance, 1e6f);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  NearestRay ray(from, ToBt(dir), reach, layerMask);
  impl_->broadphase.rayTest(from, to, ray);
  if (!ray.hit) return false;
  Collider* c = ray.hit->collider;
  hit.collider = c;
  hit.transform = ray.hit->body ? ray.hit->body->rb->transform() : c->transform();
  hit.distance = ray.best;
  hit.point = origin + dir * ray.best;
  hit.normal = FromBt(ray.normal).Normalized();
  return true;
}

}  // namespace engine
