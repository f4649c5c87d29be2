/*
 * Keeps a Bullet world in step with the scene's rigidbodies and colliders. Each tick copies scene
 * changes in, steps Bullet, writes moved bodies back, then gathers and delivers contacts. A solid
 * collider under a body becomes a child of that body's compound shape; a trigger, or a collider
 * without a body, gets a collision object of its own. Transform versions noted at each sync tell
 * writes by code from the step's own, and the membership counter makes cached ray targets stale
 * when entries, bodies or parts change.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld_local.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

const ProxyInfo* InfoOf(const btCollisionObject* o) {
  return static_cast<const ProxyInfo*>(o->getUserPointer());
}

// The limit is on the squared length, so positions or scales less than 0.00001 apart count as
// equal.
bool NearlySame(const Vec3& a, const Vec3& b) { return (a - b).SqrLength() < 1e-10f; }
// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the limit lets through turns of less than about a thousandth of a radian.
bool NearlySame(const Quat& a, const Quat& b) { return std::fabs(Quat::Dot(a, b)) > 1.0f - 1e-7f; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Impl: backend objects and the filter

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  dynamics->setGravity(btVector3(0, kGravity, 0));
  // Static colliders only move when code moves them; their bounds are refreshed then.
  dynamics->setForceUpdateAllAabbs(false);
  // This flag makes DeterministicPairCache take its sorted path instead of Bullet's plain one.
  dynamics->getDispatchInfo().m_deterministicOverlappingPairs = true;
  filter.impl = this;
  dynamics->getPairCache()->setOverlapFilterCallback(&filter);
  std::fill(std::begin(layerMatrix), std::end(layerMatrix), 0xFFFFFFFFu);
  // Room for a crowded arena's contacts, so that a busier step than any before does not
  // have to grow the lists in the middle of a match.
  constexpr size_t kTouches = 512;
  touching.reserve(kTouches);
  for (RayTargets& r : rayTargets) r.entries.reserve(kFewRayTargets);
  // GatherContacts swaps this list with touching after each step, so both need the same room.
  scratch.reserve(kTouches);
  deliveries.reserve(kTouches);
}

// Bullet holds raw pointers to the objects and shapes that the entries and bodies own, so they all
// leave the world before any of them is freed.
PhysicsWorld::Impl::~Impl() {
  for (auto& e : colliders) RemoveFromWorld(*e);
  for (auto& b : bodies) RemoveFromWorld(*b);
  dynamics.reset();
}

// Bullet asks this when a pair is first found, not on every step. A change to a layer, the matrix
// or the kinematic state therefore takes effect only after the object leaves and rejoins the
// world.
bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                         btBroadphaseProxy* b) const {
  const ProxyInfo* pa = InfoOf(static_cast<btCollisionObject*>(a->m_clientObject));
  const ProxyInfo* pb = InfoOf(static_cast<btCollisionObject*>(b->m_clientObject));
  if (!pa || !pb) return false;
  if (pa->body && pa->body == pb->body) return false;  // parts of one body
  if (!impl->Collides(pa->layer, pb->layer)) return false;
  // Triggers need a body on one side; solid contacts need a body the solver moves.
  if (pa->trigger || pb->trigger) return pa->body || pb->body;
  // Two kinematic bodies, or a kinematic body and a static wall, make no pair here; their blocking
  // comes from the sweep in SweepMove.
  return pa->dynamic || pb->dynamic;
}

// ---------------------------------------------------------------------------------------
// Bodies and colliders

PhysicsBody* PhysicsWorld::Impl::FindBodyFor(const Collider* c) const {
  // The nearest registered body upwards wins, starting at the collider's own object. A Rigidbody
  // that is not in bodyOf is passed over and the search goes on above it.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
      auto it = bodyOf.find(rb);
      if (it != bodyOf.end()) return it->second;
    }
  }
  return nullptr;
}

// A solid part of a body has no object of its own and is skipped here, since the body's compound
// stands for it. Group and mask are left wide open because the filter callback decides which pairs
// form.
void PhysicsWorld::Impl::AddToWorld(ColliderEntry& e) {
  if (e.inWorld || !e.object) return;
  ++membership;
  dynamics->addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
  e.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderEntry& e) {
  if (!e.inWorld) return;
  ++membership;
  dynamics->removeCollisionObject(e.object.get());
  e.inWorld = false;
}

void PhysicsWorld::Impl::AddToWorld(PhysicsBody& b) {
  if (b.inWorld) return;
  ++membership;
  dynamics->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
  b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsBody& b) {
  if (!b.inWorld) return;
  ++membership;
  dynamics->removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Source and scale are kept as the snapshot SyncIn compares against. An entry already in use must
// be detached first, because Bullet's objects and compounds point at the old shape.
void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
  e.shape = MakeShape(*e.collider);
  e.rayShape = RayShapeOf(*e.shape);
  e.source = SourceOf(*e.collider);
  e.scale = e.collider->transform()->lossyScale();
}

void PhysicsWorld::Impl::PlaceOwnObject(ColliderEntry& e) {
  e.object->setWorldTransform(ShapeWorldTransform(*e.collider));
  e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
  e.syncedVersion = e.collider->transform()->worldVersion();
  // The world is told not to refresh all bounds by itself, so a moved object needs this or queries
  // would find it at its old place. Before joining there are no bounds to refresh; joining
  // computes them.
  if (e.inWorld) dynamics->updateSingleAabb(e.object.get());
}

// Measures the collider in the body's frame by undoing the body's position and rotation but not
// its scale, so the offset stays in world units. With an unrotated body at (2, 0, 0) and a
// collider centre at (2, 1, 0), the local position is (0, 1, 0).
void PhysicsWorld::Impl::ComputeLocal(ColliderEntry& e) {
  const Transform& bt = *e.body->rb->transform();
  const Transform& ct = *e.collider->transform();
  Quat inv = bt.rotation().Inverse();
  e.localPosition = inv * (ct.TransformPoint(e.collider->center) - bt.position());
  e.localRotation = (inv * ct.rotation()).Normalized();
  e.syncedVersion = ct.worldVersion();
}

// Expects a built shape and e.body already chosen. The body and the trigger flag decide between an
// own object and a place in the compound.
void PhysicsWorld::Impl::Insert(ColliderEntry& e) {
  ++membership;
  Collider& c = *e.collider;
  e.proxy = ProxyInfo{e.body, &e, c.gameObject()->layer(), c.isTrigger, false};
  if (c.isTrigger || !e.body) {
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserPointer(&e.proxy);
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger riding on a body must see sleeping and static colliders too.
    flags |= e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    e.object->setCollisionFlags(flags);
    e.object->forceActivationState(e.body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    PlaceOwnObject(e);
    AddToWorld(e);
    return;
  }
  // An entry that was static or a trigger before still has its object, which Detach or RemoveBody
  // has already taken out of the world.
  e.object.reset();
  e.body->solids.push_back(&e);
  ComputeLocal(e);
  RebuildCompound(*e.body);
}

// Clears e.body, so a caller that wants the same body back must save it first. The touch list is
// left alone: Rehome keeps running contacts going, while RemoveCollider and SyncIn purge them
// themselves.
void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
  ++membership;
  RemoveFromWorld(e);
  if (e.body) {
    auto& solids = e.body->solids;
    auto it = std::find(solids.begin(), solids.end(), &e);
    if (it != solids.end()) {
      solids.erase(it);
      RebuildCompound(*e.body);
    }
  }
  e.body = nullptr;
}

// Does nothing while the nearest body is unchanged, so it can be run over all colliders without
// disturbing the settled ones.
void PhysicsWorld::Impl::Rehome(ColliderEntry& e) {
  PhysicsBody* want = FindBodyFor(e.collider);
  if (want == e.body) return;
  Detach(e);
  e.body = want;
  Insert(e);
}

// Children are added in the order of b.solids, so a child index is also an index into that list.
// Contact lookup, ray tests, sweeps and the part update in SyncIn rely on this.
void PhysicsWorld::Impl::RebuildCompound(PhysicsBody& b) {
  ++membership;
  while (b.compound.getNumChildShapes() > 0) {
    b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
  }
  for (ColliderEntry* e : b.solids) {
    b.compound.addChildShape(btTransform(ToBt(e->localRotation), ToBt(e->localPosition)),
                             e->shape.get());
  }
  btCollisionShape* want = b.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape)
                                            : static_cast<btCollisionShape*>(&b.compound);
  if (b.body->getCollisionShape() != want) {
    // Cached pair algorithms depend on the shape type: leave and rejoin the world.
    bool was = b.inWorld;
    RemoveFromWorld(b);
    b.body->setCollisionShape(want);
    if (was) AddToWorld(b);
  } else if (b.inWorld) {
    dynamics->updateSingleAabb(b.body.get());
  }
  UpdateMassProperties(b);
}

void PhysicsWorld::Impl::UpdateMassProperties(PhysicsBody& b) {
  if (b.kinematic) {
    b.body->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // Bullet treats a mass of zero as immovable, so a dynamic body gets at least a tiny one.
    float mass = std::max(b.rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (b.solids.empty()) {
      // A solid ball has inertia 2/5 m r²; a radius of 0.5 gives 0.1 m.
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a half-metre ball
    } else {
      b.compound.calculateLocalInertia(mass, inertia);
    }
    b.body->setMassProps(mass, inertia);
    // The unclamped value is stored. With a mass of 0, storing 0.0001 instead would look like an
    // edit to SyncIn on every pass.
    b.mass = b.rb->mass;
  }
  b.body->updateInertiaTensor();
}

// Copies the Rigidbody's settings into Bullet and records them in b, where SyncIn looks for later
// edits. A body not yet in the world joins at the end.
void PhysicsWorld::Impl::ConfigureBody(PhysicsBody& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  // The pair filter reads the dynamic flag and the layer, so a change to either means leaving the
  // world now and rejoining below.
  bool rejoin = rb.isKinematic != b.kinematic || rb.gameObject()->layer() != b.proxy.layer;
  if (rejoin) RemoveFromWorld(b);

  b.kinematic = rb.isKinematic;
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION, so a body turning from
  // kinematic to dynamic needs the forced form to be able to sleep again.
  body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.setDeactivationTime(0);
  b.proxy.dynamic = !b.kinematic;
  b.proxy.layer = rb.gameObject()->layer();
  for (ColliderEntry* e : b.solids) e->proxy.layer = b.proxy.layer;
  UpdateMassProperties(b);

  // Per-body gravity so that useGravity can change at any time.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet's addRigidBody would put the world's gravity on a dynamic body lacking that flag, so
  // the flag and the body's own gravity are set before it joins.
  b.useGravity = rb.useGravity;
  body.setGravity(btVector3(0, b.useGravity && !b.kinematic ? kGravity : 0.0f, 0));

  // Bullet damps by (1 - d)^dt; match v *= 1 / (1 + drag dt) per step.
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.dampingStep = lastStep;
  auto damping = [&](float drag) {
    // With drag 1 and a step of 0.02 s, one step keeps 1 / 1.02 = 0.980 of the speed. Raised to 1
    // / 0.02 = 50 that is about 0.371, so d is about 0.629, and Bullet's 0.371^0.02 gives 0.980
    // again. The result depends on the step length, which is why dampingStep is recorded.
    float perStep = 1.0f / (1.0f + std::max(drag, 0.0f) * lastStep);
    return mathf::Clamp01(1.0f - std::pow(perStep, 1.0f / lastStep));
  };
  body.setDamping(damping(b.drag), damping(b.angularDrag));

  b.constraints = rb.constraints;
  int k = b.constraints;
  body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                 k & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                  k & kFreezeRotationZ ? 0 : 1));
  if (rejoin || !b.inWorld) AddToWorld(b);
  body.activate(true);
}

Vec3 PhysicsWorld::Impl::BodyVelocity(const PhysicsBody* b) const {
  return b ? FromBt(b->body->getLinearVelocity()) : Vec3{};
}

// Touches point at entries, so this must run before an entry is freed. Erasing keeps the rest in
// key order, which GatherContacts needs for its search and merge. A purged pair that still touches
// begins anew at the next step.
void PhysicsWorld::Impl::PurgeTouches(const ColliderEntry* e) {
  std::erase_if(touching, [e](const Touch& t) { return t.a == e || t.b == e; });
}

// ---------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
  world.AddSystem(Phase::FixedStep, this);
  world.AddObserver(this);
  world.SetService<PhysicsWorld>(this);
  // Components that were enabled before the server existed.
  std::vector<Rigidbody*> bodies;
  world.FindObjectsOfType(bodies);
  // Bodies go in before colliders, so that FindBodyFor already sees them and a collider is
  // attached once instead of being inserted as static and moved.
  for (Rigidbody* rb : bodies) {
    if (rb->isActiveAndEnabled()) AddBody(rb);
  }
  std::vector<Collider*> colliders;
  world.FindObjectsOfType(colliders);
  for (Collider* c : colliders) {
    if (c->isActiveAndEnabled()) AddCollider(c);
  }
}

PhysicsWorld::~PhysicsWorld() {
  world_.RemoveSystem(this);
  world_.RemoveObserver(this);
  // Another physics world may have taken over the service by now; it is cleared only if it is
  // still this one.
  if (world_.GetService<PhysicsWorld>() == this) world_.SetService<PhysicsWorld>(nullptr);
  // Living rigidbodies take their last velocities back and lose their pointers into this world.
  // The id is checked first because b->rb may point to a destroyed component.
  for (auto& b : impl_->bodies) {
    if (!Object::IsAlive(b->id)) continue;
    b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
    b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    b->rb->body_ = nullptr;
    b->rb->physics_ = nullptr;
  }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  // Each row of the matrix is a 32-bit mask, so other layer numbers are ignored. The matrix is
  // kept symmetric: for layers 3 and 5, bit 5 of row 3 and bit 3 of row 5 change together.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (impl_->Collides(a, b) == collide) return;
  auto set = [&](int row, int col) {
    if (collide)
      impl_->layerMatrix[row] |= 1u << col;
    else
      impl_->layerMatrix[row] &= ~(1u << col);
  };
  set(a, b);
  set(b, a);
  // Pairs already found were filtered with the old matrix: let everything be found again.
  for (auto& e : impl_->colliders) {
    if (e->inWorld) {
      impl_->RemoveFromWorld(*e);
      impl_->AddToWorld(*e);
    }
  }
  for (auto& body : impl_->bodies) {
    if (body->inWorld) {
      impl_->RemoveFromWorld(*body);
      impl_->AddToWorld(*body);
    }
  }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const { return impl_->Collides(a, b); }

void PhysicsWorld::AddCollider(Collider* c) {
  if (!c || impl_->entryOf.count(c)) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = c;
  e->id = c->id();
  // The serial stays on the collider, 0 meaning none given yet. One that is removed and added
  // again keeps its serial and so its place in the order in which contacts are sorted and
  // delivered.
  if (c->physicsSerial_ == 0) c->physicsSerial_ = impl_->nextSerial++;
  e->serial = c->physicsSerial_;
  impl_->BuildShape(*e);
  e->body = impl_->FindBodyFor(c);
  impl_->Insert(*e);
  impl_->entryOf[c] = e.get();
  impl_->colliders.push_back(std::move(e));
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  auto it = impl_->entryOf.find(c);
  if (it == impl_->entryOf.end()) return;
  ColliderEntry* e = it->second;
  impl_->entryOf.erase(it);
  ++impl_->membership;
  // The entry is freed last: first the Bullet world, the body's compound and the touch list have
  // to let go of it.
  impl_->Detach(*e);
  impl_->PurgeTouches(e);
  std::erase_if(impl_->colliders, [e](const auto& p) { return p.get() == e; });
}

// If the collider still touches something, the next step reports that contact as a new begin.
void PhysicsWorld::ForgetContacts(Collider* c) {
  auto it = impl_->entryOf.find(c);
  if (it != impl_->entryOf.end()) impl_->PurgeTouches(it->second);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (!rb || impl_->bodyOf.count(rb)) return;
  auto b = std::make_unique<PhysicsBody>();
  b->rb = rb;
  b->id = rb->id();
  // Mass and shape here are placeholders until ConfigureBody and RebuildCompound run. There is no
  // motion state, so placements are copied by hand in both directions.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &impl_->emptyShape);
  b->body = std::make_unique<btRigidBody>(info);
  b->proxy.body = b.get();
  b->proxy.dynamic = !rb->isKinematic;
  b->proxy.layer = rb->gameObject()->layer();
  b->body->setUserPointer(&b->proxy);
  const Transform& t = *rb->transform();
  b->body->setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  b->syncedVersion = t.worldVersion();
  b->kinematic = rb->isKinematic;
  PhysicsBody* raw = b.get();
  // Registered before the colliders are rehomed, because FindBodyFor only accepts bodies found in
  // this map.
  impl_->bodyOf[rb] = raw;
  impl_->bodies.push_back(std::move(b));
  rb->body_ = raw;
  rb->physics_ = this;

  // Colliders on or below the body that were static or belonged to a body further up.
  for (auto& e : impl_->colliders) {
    // Rehome picks the nearest body, so a collider under another body further down stays with that
    // one.
    if (e->collider->transform()->IsChildOf(rb->transform())) impl_->Rehome(*e);
  }
  impl_->ConfigureBody(*raw);
  if (!raw->kinematic) {
    // These are the velocities RemoveBody or an earlier world's destructor left on the component,
    // so a body that was switched off and on carries on at its old speed.
    raw->body->setLinearVelocity(ToBt(rb->velocity_));
    raw->body->setAngularVelocity(ToBt(rb->angularVelocity_));
  }
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  auto it = impl_->bodyOf.find(rb);
  if (it == impl_->bodyOf.end()) return;
  PhysicsBody* b = it->second;
  impl_->bodyOf.erase(it);
  ++impl_->membership;
  rb->velocity_ = FromBt(b->body->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
  rb->body_ = nullptr;
  rb->physics_ = nullptr;
  impl_->RemoveFromWorld(*b);
  // Its colliders fall to the next body up, or become static.
  for (auto& e : impl_->colliders) {
    if (e->body != b) continue;
    impl_->RemoveFromWorld(*e);
    // Cleared directly rather than through Detach, which would rebuild the compound of a body
    // about to be freed once for each of its solids.
    e->body = nullptr;
    e->object.reset();
    impl_->PurgeTouches(e.get());
    if (!e->collider->destroying()) impl_->Insert(*e);
  }
  b->solids.clear();
  std::erase_if(impl_->bodies, [b](const auto& p) { return p.get() == b; });
}

// SyncIn does not search for a new body, so a collider moved elsewhere in the hierarchy needs a
// call such as this to change its attachment.
void PhysicsWorld::RefreshAttachments() {
  for (auto& e : impl_->colliders) impl_->Rehome(*e);
}

void PhysicsWorld::OnComponentDeactivated(Component* c) { OnComponentDestroyed(c); }

void PhysicsWorld::OnComponentDestroyed(Component* c) {
  if (auto* col = dynamic_cast<Collider*>(c)) {
    RemoveCollider(col);
  } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
    RemoveBody(rb);
  }
}

// ---------------------------------------------------------------------------------------
// Step

void PhysicsWorld::Impl::SyncIn(float dt, bool stepping) {
  // Bodies are handled before colliders: a sweep in TakeWrite may correct a body's transform, and
  // ComputeLocal measures parts against the corrected one.
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.isKinematic != b.kinematic || rb.useGravity != b.useGravity || rb.drag != b.drag ||
        rb.angularDrag != b.angularDrag || rb.constraints != b.constraints || b.dampingStep != dt ||
        rb.gameObject()->layer() != b.proxy.layer) {
      // Set before ConfigureBody, which derives the damping from it.
      lastStep = dt;
      ConfigureBody(b);
    } else if (!b.kinematic && rb.mass != b.mass) {
      UpdateMassProperties(b);
    }
    // Code moved the object: a move request, swept and given to the step as velocity.
    if (rb.transform()->worldVersion() != b.syncedVersion || (stepping && b.pendingMove)) {
      // A write already seen by SyncTransforms has a matching version but is still pending; the
      // step must take it too, starting from where the last step left the body.
      TakeWrite(b, dt, stepping);
    }
    if (b.kinematic) {
      // Bullet derives a kinematic body's velocity from its previous and new placement.
      btTransform to = body.getWorldTransform();
      // Position and rotation can be requested separately, and the half not asked for keeps its
      // current value. The requests stay set until WriteBack, so a SyncTransforms in between does
      // not use them up.
      if (b.hasMovePosition) to.setOrigin(ToBt(b.movePosition));
      if (b.hasMoveRotation) to.setRotation(ToBt(b.moveRotation.Normalized()));
      body.setWorldTransform(to);
    }
    // Contacts report this speed, since by the end of the step the solver has already changed it
    // on impact. A dynamic body falling at 2 m/s and written 0.1 m along x in a 0.02 s step gets
    // (5, -2, 0). Bullet's own value would be too high here, because TakeWrite raises it to make
    // up for damping.
    b.preVelocity = b.moving ? b.moveVelocity + (b.kinematic ? Vec3{} : b.ownVelocity)
                             : FromBt(body.getLinearVelocity());
    // Frozen axes hold where the code put the body, else where physics had it.
    b.prePosition = b.moving ? b.moveTarget : FromBt(body.getWorldTransform().getOrigin());
    b.preRotation = FromBt(body.getWorldTransform().getRotation());
  }

  for (auto& ep : colliders) {
    ColliderEntry& e = *ep;
    Collider& c = *e.collider;
    const Transform& t = *c.transform();
    uint64_t version = t.worldVersion();
    ShapeSource src = SourceOf(c);
    bool moved = version != e.syncedVersion;
    if (!(src == e.source) || (moved && !NearlySame(t.lossyScale(), e.scale))) {
      // Edited shape or scale: build it again and put it back where it belongs.
      PhysicsBody* body = e.body;
      // Detaching comes before the rebuild so that nothing in Bullet still points at the old shape
      // when it is replaced.
      Detach(e);
      PurgeTouches(&e);
      BuildShape(e);
      e.body = body;
      Insert(e);
      continue;
    }
    if (e.object) {
      if (moved) PlaceOwnObject(e);
      int layer = c.gameObject()->layer();
      if (layer != e.proxy.layer) {
        e.proxy.layer = layer;
        // Leaving and rejoining makes Bullet find the pairs again and filter them by the new
        // layer. Solid parts need no such step, as ConfigureBody gives them their body's layer.
        RemoveFromWorld(e);
        AddToWorld(e);
      }
    } else if (moved && e.body && c.gameObject() != e.body->rb->gameObject()) {
      // A part below the body may have moved against it.
      Vec3 p = e.localPosition;
      Quat q = e.localRotation;
      ComputeLocal(e);
      // A new version may only mean that the whole figure moved. The compound is touched only when
      // the part really shifted against its body.
      if (!NearlySame(p, e.localPosition) || !NearlySame(q, e.localRotation)) {
        auto& solids = e.body->solids;
        int index = static_cast<int>(std::find(solids.begin(), solids.end(), &e) - solids.begin());
        e.body->compound.updateChildTransform(
            index, btTransform(ToBt(e.localRotation), ToBt(e.localPosition)), true);
        if (e.body->inWorld) dynamics->updateSingleAabb(e.body->body.get());
      }
    } else if (moved) {
      // A solid on the body's own object cannot shift against it, so noting the version is enough.
      e.syncedVersion = version;
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& bp : bodies) {
    PhysicsBody& b = *bp;
    btRigidBody& body = *b.body;
    Transform& t = *b.rb->transform();
    // Done ahead of the early exits below, so that a body whose transform is not written still
    // loses the speed of its move.
    EndMove(b);
    if (b.kinematic) {
      // Without a request the transform already holds what code wrote, so there is nothing to copy
      // back.
      if (!b.hasMovePosition && !b.hasMoveRotation) continue;
      b.hasMovePosition = b.hasMoveRotation = false;
    } else if (!body.isActive()) {
      continue;
    }
    btTransform& w = body.getWorldTransform();
    Vec3 p = FromBt(w.getOrigin());
    Quat q = FromBt(w.getRotation());
    if (!b.kinematic) {
      // Frozen axes hold exactly, whatever the solver's corrections did.
      int k = b.constraints;
      if (k & (kFreezePositionX | kFreezePositionY | kFreezePositionZ)) {
        btVector3 v = body.getLinearVelocity();
        // A body frozen in y at 1 that the solver left at 0.998 goes back to 1 and loses its y
        // speed. After a write by code, prePosition is the swept target, so a frozen body still
        // arrives there.
        if (k & kFreezePositionX) p.x = b.prePosition.x, v.setX(0);
        if (k & kFreezePositionY) p.y = b.prePosition.y, v.setY(0);
        if (k & kFreezePositionZ) p.z = b.prePosition.z, v.setZ(0);
        body.setLinearVelocity(v);
        w.setOrigin(ToBt(p));
      }
      // The rotation is restored only when all three axes are frozen; a body with one or two
      // frozen relies on the angular factor alone.
      if ((k & kFreezeRotation) == kFreezeRotation) {
        q = b.preRotation;
        w.setRotation(ToBt(q));
        body.setAngularVelocity(btVector3(0, 0, 0));
      }
    }
    t.SetPositionAndRotation(p, q);
    // Noted after the physics' own write; otherwise the next SyncIn would take it for a move by
    // code and sweep it.
    b.syncedVersion = t.worldVersion();
  }
}

// Passing the last step length keeps the damping as it is, and moves found here stay pending for
// the next tick.
void PhysicsWorld::SyncTransforms() { impl_->SyncIn(impl_->lastStep, false); }

void PhysicsWorld::Tick(World&, float dt) {
  // Also turns away NaN. TakeWrite and the damping divide by the step length, so zero must not get
  // through.
  if (!(dt > 0.0f)) return;
  Impl& m = *impl_;
  m.SyncIn(dt, true);
  // With zero substeps Bullet advances exactly once by dt, without saving up time or
  // interpolating.
  m.dynamics->stepSimulation(dt, 0, dt);
  m.WriteBack();
  m.GatherContacts();
  stats_.bodies = static_cast<int>(m.bodies.size());
  stats_.colliders = static_cast<int>(m.colliders.size());
  stats_.touchingPairs = static_cast<int>(m.touching.size());
  // Delivery comes last because handlers may add or remove bodies and colliders. By now transforms
  // are written back and the counts above describe the step itself.
  m.Deliver(stats_);
}

}  // namespace engine
