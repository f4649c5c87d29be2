// Contact bookkeeping: which collider pairs touch after a step, which of them began touching,
// and the delivery of those begins to the components once Bullet is done.
#include <algorithm>

#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsWorld_local.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Bullet keeps manifold points a little apart from the surfaces; a solid pair counts as
// touching within this gap, a trigger needs real overlap. [Units: m]
constexpr float kSolidTouch = 0.01f;
constexpr float kTriggerTouch = 0.0f;

ColliderEntry* Resolve(const btCollisionObject* o, int childIndex) {
  const auto* info = static_cast<const ProxyInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->entry) return info->entry;
  if (!info->body) return nullptr;
  const auto& solids = info->body->solids;
  if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[childIndex];
  return solids.size() == 1 ? solids[0] : nullptr;
}

void SendTo(GameObject* go, const Collision& c, bool trigger) {
  if (!go || !go->activeInHierarchy()) return;
  // By index: a handler may add components to its object.
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* comp = go->components()[i].get();
    if (trigger)
      comp->OnTriggerEnter(c);
    else
      comp->OnCollisionEnter(c);
  }
}

// The figure a collider belongs to: the listeners of the nearest object upwards that has any.
void TellFigure(Collider* self, const Collision& c) {
  for (Transform* t = self->transform(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    bool heard = false;
    for (size_t i = 0; i < go->components().size(); ++i) {
      if (auto* l = dynamic_cast<ContactListener*>(go->components()[i].get())) {
        l->OnFigureContact(c);
        heard = true;
      }
    }
    if (heard) return;
  }
}

}  // namespace

void PhysicsWorld::Impl::GatherContacts() {
  scratch.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    int best = 0;
    for (int j = 1; j < n; ++j) {
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
    }
    const btManifoldPoint& pt = m->getContactPoint(best);
    ColliderEntry* e0 = Resolve(m->getBody0(), pt.m_index0);
    ColliderEntry* e1 = Resolve(m->getBody1(), pt.m_index1);
    if (!e0 || !e1 || e0 == e1) continue;
    bool swap = e1->serial < e0->serial;
    Touch t;
    t.a = swap ? e1 : e0;
    t.b = swap ? e0 : e1;
    t.key = static_cast<uint64_t>(t.a->serial) << 32 | t.b->serial;
    t.distance = pt.getDistance();
    float limit = t.a->proxy.trigger || t.b->proxy.trigger ? kTriggerTouch : kSolidTouch;
    if (t.distance > limit) {
      // Still touching if it already was: no second begin from a point hovering at the edge.
      auto it = std::lower_bound(touching.begin(), touching.end(), t.key,
                                 [](const Touch& x, uint64_t k) { return x.key < k; });
      if (it == touching.end() || it->key != t.key) continue;
    }
    // Bullet's normal points from body 1 to body 0.
    Vec3 n01 = FromBt(pt.m_normalWorldOnB);
    t.normal = swap ? -n01 : n01;
    t.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    scratch.push_back(t);
  }
  std::sort(scratch.begin(), scratch.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  scratch.erase(std::unique(scratch.begin(), scratch.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                scratch.end());

  // New keys are the begins; both lists are sorted, so this is one merge.
  deliveries.clear();
  size_t old = 0;
  for (const Touch& t : scratch) {
    while (old < touching.size() && touching[old].key < t.key) ++old;
    if (old < touching.size() && touching[old].key == t.key) continue;
    Delivery d;
    d.a = t.a->collider;
    d.b = t.b->collider;
    d.aId = t.a->id;
    d.bId = t.b->id;
    d.aBody = t.a->body ? t.a->body->rb : nullptr;
    d.bBody = t.b->body ? t.b->body->rb : nullptr;
    d.aBodyId = t.a->body ? t.a->body->id : ObjectId{};
    d.bBodyId = t.b->body ? t.b->body->id : ObjectId{};
    d.aVelocity = t.a->body ? t.a->body->preVelocity : Vec3{};
    d.bVelocity = t.b->body ? t.b->body->preVelocity : Vec3{};
    d.point = t.point;
    d.normal = t.normal;
    d.trigger = t.a->proxy.trigger || t.b->proxy.trigger;
    deliveries.push_back(d);
  }
  touching.swap(scratch);
}

void PhysicsWorld::Impl::Deliver(PhysicsStats& stats) {
  stats.deliveredContacts = 0;
  stats.deliveredTriggers = 0;
  // Handlers may add or remove colliders; the list of this step is not touched by that.
  // An object on its way out (destroyed, gone at the end of the frame) touches nothing: a
  // level replaced in this frame must not reach into the one built to replace it.
  auto leaving = [](const Collider* c, const Rigidbody* b) {
    return c->destroying() || (b && b->destroying());
  };
  for (size_t i = 0; i < deliveries.size(); ++i) {
    const Delivery d = deliveries[i];
    if (!Object::IsAlive(d.aId) || !Object::IsAlive(d.bId)) continue;
    Rigidbody* aBody = Object::IsAlive(d.aBodyId) ? d.aBody : nullptr;
    Rigidbody* bBody = Object::IsAlive(d.bBodyId) ? d.bBody : nullptr;
    if (leaving(d.a, aBody) || leaving(d.b, bBody)) continue;
    auto deliver = [&](Collider* self, Rigidbody* selfBody, Collider* other, Rigidbody* otherBody,
                       Vec3 normal, Vec3 selfVel, Vec3 otherVel) {
      Collision c;
      c.transform = otherBody ? otherBody->transform() : other->transform();
      c.gameObject = c.transform->gameObject();
      c.collider = other;
      c.point = d.point;
      c.normal = normal;
      c.relativeVelocity = otherVel - selfVel;
      GameObject* own = self->gameObject();
      SendTo(own, c, d.trigger);
      if (selfBody && selfBody->gameObject() != own) SendTo(selfBody->gameObject(), c, d.trigger);
      if (!d.trigger) TellFigure(self, c);
    };
    deliver(d.a, aBody, d.b, bBody, d.normal, d.aVelocity, d.bVelocity);
    if (!Object::IsAlive(d.aId) || !Object::IsAlive(d.bId)) continue;
    if (leaving(d.a, aBody) || leaving(d.b, bBody)) continue;
    deliver(d.b, bBody, d.a, aBody, -d.normal, d.bVelocity, d.aVelocity);
    ++(d.trigger ? stats.deliveredTriggers : stats.deliveredContacts);
  }
}

}  // namespace engine
