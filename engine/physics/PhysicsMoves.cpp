// Figures are moved by writing their transforms. Each write is taken as a move request from
// where the last step left the body: the body's shapes are swept towards the written place
// and stop on touching anything that will not give way (static colliders, kinematic bodies),
// sliding along it for the rest; the move then becomes the body's velocity for the
// step, so the solver pushes dynamic bodies in the way and contacts see the speed. After the
// step the body keeps the velocity it had before the write: the writer owns its motion.
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld_local.h"
#include "engine/physics/SweepReach.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A stopped body rests a few millimetres inside what stopped it, as bodies resting on each
// other do: Bullet only makes contacts for a body's parts once their bounds overlap, and a stop
// has to be a contact (a player learns of walls by touching them). The sweep lets the body
// reach kReach deep, then draws it back along the face's normal by kBack, so the next sweep
// starts with kReach - kBack to spare and a move along the face runs free. [Units: m]
constexpr float kReach = 0.006f;
constexpr float kBack = 0.003f;
// A move may slide along this many faces (a wall, then a corner) before it ends.
constexpr int kSlides = 3;
constexpr float kNoMove = 1e-12f;  // squared length below which there is nothing to sweep

// The first time of impact of a body's parts moving along one straight segment, against the
// solids in the swept box that will not give way. Holds no containers, so it never allocates.
struct FirstImpact final : btBroadphaseAabbCallback {
  const PhysicsWorld::Impl& world;
  const PhysicsBody& mover;
  btTransform from, to;  // the body's placement at both ends of the segment
  float fraction = 1.0f;
  btVector3 normal{0, 0, 0};  // out of what was hit, towards the mover
  bool hit = false;

  FirstImpact(const PhysicsWorld::Impl& w, const PhysicsBody& b, const btTransform& f,
              const btTransform& t)
      : world(w), mover(b), from(f), to(t) {}

  void Against(const btCollisionShape* shape, const btTransform& placement) {
    if (!shape->isConvex()) return;
    const auto* other = static_cast<const btConvexShape*>(shape);
    const btCompoundShape& parts = mover.compound;
    int n = std::min(parts.getNumChildShapes(), static_cast<int>(mover.solids.size()));
    for (int i = 0; i < n; ++i) {
      const btCollisionShape* part = parts.getChildShape(i);
      if (!part->isConvex()) continue;
      const btTransform& local = parts.getChildTransform(i);
      const auto* convex = static_cast<const btConvexShape*>(part);
      btTransform partFrom = from * local;
      btTransform partTo = to * local;
      // Most parts in the swept box are nowhere near reaching what they pass (a figure's
      // feet over the floor, a wall alongside): the cast would find nothing.
      if (SweepCannotHit(*convex, partFrom, partTo, *other, placement, kReach)) continue;
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver depth;
      btContinuousConvexCollision cast(convex, other, &simplex, &depth);
      btConvexCast::CastResult r;
      r.m_fraction = fraction;
      r.m_allowedPenetration = kReach;
      if (!cast.calcTimeOfImpact(partFrom, partTo, placement, placement, r)) continue;
      if (r.m_normal.length2() < 1e-8f || r.m_fraction > 1.0f) continue;
      if (hit && !(r.m_fraction < fraction)) continue;  // the first of equals stays
      fraction = std::max(0.0f, static_cast<float>(r.m_fraction));
      normal = r.m_normal.normalized();
      hit = true;
    }
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* info = static_cast<const ProxyInfo*>(object->getUserPointer());
    if (!info || info->trigger || info->body == &mover) return true;
    if (!world.Collides(mover.proxy.layer, info->layer)) return true;
    if (info->entry) {
      Against(info->entry->shape.get(), object->getWorldTransform());
      return true;
    }
    // Dynamic bodies give way: the solver pushes them with the move's velocity.
    if (!info->body || info->dynamic) return true;
    const PhysicsBody& other = *info->body;
    const btTransform& w = object->getWorldTransform();
    int n = std::min(other.compound.getNumChildShapes(), static_cast<int>(other.solids.size()));
    for (int i = 0; i < n; ++i) {
      Against(other.compound.getChildShape(i), w * other.compound.getChildTransform(i));
    }
    return true;
  }
};

}  // namespace

Vec3 PhysicsWorld::Impl::SweepMove(const PhysicsBody& b, const Vec3& from, const Vec3& to,
                                   const Quat& rotation) {
  if (b.solids.empty() || (to - from).SqrLength() <= kNoMove) return to;
  btQuaternion turn = ToBt(rotation);
  Vec3 at = from;
  Vec3 rest = to - from;
  bool stopped = false;
  for (int slide = 0; slide < kSlides && rest.SqrLength() > kNoMove; ++slide) {
    FirstImpact first(*this, b, btTransform(turn, ToBt(at)), btTransform(turn, ToBt(at + rest)));
    btVector3 lo0, hi0, lo1, hi1;
    b.compound.getAabb(first.from, lo0, hi0);
    b.compound.getAabb(first.to, lo1, hi1);
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    broadphase.aabbTest(lo0, hi0, first);
    if (!first.hit) {
      if (!stopped) return to;  // nothing in the way: exactly where the code put it
      at += rest;
      return at;
    }
    stopped = true;
    Vec3 n = FromBt(first.normal);
    at += rest * first.fraction + n * kBack;
    rest *= 1.0f - first.fraction;
    // Slide: keep only the part of what is left that runs along the face.
    float into = Vec3::Dot(rest, n);
    if (into < 0.0f) rest -= n * into;
  }
  return at;
}

void PhysicsWorld::Impl::TakeWrite(PhysicsBody& b, float dt, bool stepping) {
  btRigidBody& body = *b.body;
  Transform& t = *b.rb->transform();
  Vec3 from = b.pendingMove ? b.moveFrom : FromBt(body.getWorldTransform().getOrigin());
  Quat rotation = t.rotation();
  Vec3 to = SweepMove(b, from, t.position(), rotation);
  if (!(to == t.position())) t.SetPosition(to);
  b.syncedVersion = t.worldVersion();
  btTransform placed(ToBt(rotation), ToBt(to));

  if (!stepping) {
    // Rays and sweeps see the body where the move takes it; the next step still moves it
    // there from where the last step left it.
    if (!b.pendingMove) b.moveFrom = from;
    b.pendingMove = true;
    body.setWorldTransform(placed);
    body.activate(true);
    if (b.inWorld) dynamics->updateSingleAabb(&body);
    return;
  }
  b.pendingMove = false;
  b.moving = true;
  b.moveTarget = to;
  b.moveVelocity = (to - from) / dt;
  btTransform start(ToBt(rotation), ToBt(from));
  if (b.kinematic) {
    // Bullet gives a kinematic body the velocity from its last placement to its new one.
    body.setInterpolationWorldTransform(start);
    body.setWorldTransform(placed);
  } else {
    b.ownVelocity = FromBt(body.getLinearVelocity());
    body.setWorldTransform(start);
    body.setInterpolationWorldTransform(start);
    // Damping slows the body before it moves; hand over the move so that what is left after
    // damping covers it.
    float kept = std::max(std::pow(1.0f - body.getLinearDamping(), dt), 1e-6f);
    body.setLinearVelocity(ToBt(b.ownVelocity + b.moveVelocity / kept));
  }
  body.activate(true);
  if (b.inWorld) dynamics->updateSingleAabb(&body);
}

void PhysicsWorld::Impl::EndMove(PhysicsBody& b) {
  if (!b.moving) return;
  b.moving = false;
  // Gravity and contacts acted within the step; the speed of the move itself goes again.
  if (!b.kinematic) b.body->setLinearVelocity(ToBt(b.ownVelocity));
}

}  // namespace engine
