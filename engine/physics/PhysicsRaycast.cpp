#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <iterator>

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
  bool tied = false;  // another candidate was exactly as near as the nearest so far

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
    if (hit && !(h.distance < best)) {  // the first of equals stays
      tied = tied || h.distance == best;
      return;
    }
    tied = false;
    best = h.distance;
    hit = e;
    normal = toWorld * (t.getBasis() * ToBt(h.normal));
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info || info->trigger) return true;
    if (info->entry) {
      Test(info->entry, object->getWorldTransform(), from, dir, Identity());
      return true;
    }
    if (!info->body) return true;
    PhysicsBody& b = *info->body;
    if (b.solids.empty()) return true;
    // Into the body's frame once, then into each part's.
    const btTransform& w = object->getWorldTransform();
    btVector3 o = w.invXform(from), d = dir * w.getBasis();
    int n = Parts(b);
    for (int i = 0; i < n; ++i)
      Test(b.solids[i], b.compound.getChildTransform(i), o, d, w.getBasis());
    return true;
  }

  // One candidate as process() tests it among its object's parts, where the broadphase walk
  // would reach it: its object's leaf box is crossed by the ray, tested as the walk tests
  // every node on the way (a box crossed means every box around it is too).
  void Visit(ColliderEntry* e, int part) {
    const btCollisionObject* object = e->object ? e->object.get() : e->body->body.get();
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar enter = 1.0f;
    if (!btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, enter, 0.0f, m_lambda_max)) {
      return;
    }
    if (e->object) {
      Test(e, object->getWorldTransform(), from, dir, Identity());
      return;
    }
    const btTransform& w = object->getWorldTransform();
    btVector3 o = w.invXform(from), d = dir * w.getBasis();
    Test(e, e->body->compound.getChildTransform(part), o, d, w.getBasis());
  }

  static int Parts(const PhysicsBody& b) {
    return std::min(b.compound.getNumChildShapes(), static_cast<int>(b.solids.size()));
  }
  static const btMatrix3x3& Identity() {
    static const btMatrix3x3 kIdentity = btMatrix3x3::getIdentity();
    return kIdentity;
  }
};

// A body's part: its place among the body's parts, or -1 where a ray would not test it.
int PartIndex(const ColliderEntry& e) {
  const PhysicsBody& b = *e.body;
  int n = NearestRay::Parts(b);
  for (int i = 0; i < n; ++i) {
    if (b.solids[i] == &e) return i;
  }
  return -1;
}

}  // namespace

const PhysicsWorld::Impl::RayTargets& PhysicsWorld::Impl::RayTargetsFor(LayerMask mask) {
  uint64_t layers = owner.world_.layerVersion();
  for (const RayTargets& r : rayTargets) {
    if (r.valid && r.mask == mask.value && r.membership == membership && r.layers == layers) {
      return r;
    }
  }
  RayTargets& r = rayTargets[nextRayTargets];
  nextRayTargets = (nextRayTargets + 1) % std::size(rayTargets);
  r.mask = mask.value;
  r.membership = membership;
  r.layers = layers;
  r.valid = true;
  r.few = true;
  r.entries.clear();
  // What the broadphase walk would hand to the ray: solids in the world on the mask's layers.
  for (const auto& ep : colliders) {
    ColliderEntry* e = ep.get();
    if (e->object ? !e->inWorld || e->proxy.trigger : !e->body || !e->body->inWorld) continue;
    if (!e->object && PartIndex(*e) < 0) continue;
    if (!mask.Contains(e->collider->gameObject()->layer())) continue;
    if (r.entries.size() == kFewRayTargets) {
      r.few = false;
      r.entries.clear();
      break;
    }
    r.entries.push_back(e);
  }
  return r;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           LayerMask layerMask, RaycastHit& hit) {
  float len = direction.Length();
  if (len < 1e-6f || !(maxDistance > 0.0f) || layerMask.value == 0) return false;
  float reach = std::min(maxDistance, 1e6f);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  NearestRay ray(from, ToBt(dir), reach, layerMask);
  const Impl::RayTargets& targets = impl_->RayTargetsFor(layerMask);
  bool walk = !targets.few;
  if (!walk) {
    // The nearest hit is the walk's whatever order it visits them in, unless two are equally
    // near: then the walk's order decides, so walk.
    for (ColliderEntry* e : targets.entries) ray.Visit(e, e->object ? 0 : PartIndex(*e));
    walk = ray.tied;
  }
  if (walk) {
    ray = NearestRay(from, ToBt(dir), reach, layerMask);
    impl_->broadphase.rayTest(from, to, ray);
  }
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
