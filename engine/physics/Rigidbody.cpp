/*
 * Routes velocity, force and placement calls to the Bullet body while the physics world has one
 * registered for this component, and to stored fields or the object's transform while it has none.
 * Velocities set without a body are kept, whereas forces and torques are dropped. Changing a
 * dynamic body's motion also wakes it, since a sleeping body would not move.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld_local.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Gives null for a missing body and for a kinematic one alike, so the setters test body_ again to
// tell them apart.
btRigidBody* Dynamic(PhysicsBody* b) { return b && !b->kinematic ? b->body.get() : nullptr; }

// Bullet applies the linear factor to forces and impulses but not to a velocity set directly, so
// an axis with factor 0 has to be zeroed here.
btVector3 Masked(const btRigidBody& body, const Vec3& v) {
  return ToBt(v) * body.getLinearFactor();
}

}  // namespace

void Rigidbody::OnEnable() {
  if (auto* physics = world()->GetService<PhysicsWorld>()) physics->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(this);
}

Vec3 Rigidbody::velocity() const {
  return body_ ? FromBt(body_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (btRigidBody* b = Dynamic(body_)) {
    b->setLinearVelocity(Masked(*b, v));
    b->activate(true);
  } else if (!body_) {
    // Reached only without a body; a velocity set on a kinematic one is ignored.
    velocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ ? FromBt(body_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (btRigidBody* b = Dynamic(body_)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  } else if (!body_) {
    angularVelocity_ = w;
  }
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  btRigidBody* b = Dynamic(body_);
  if (!b) return;
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies force by inverse mass, so the mass goes in first: at 2 kg the inverse is
      // 0.5, and 3 m/s^2 becomes 6 N.
      b->applyCentralForce(ToBt(f) * (1.0f / b->getInvMass()));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + Masked(*b, f));
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  btRigidBody* b = Dynamic(body_);
  if (!b) return;
  b->activate(true);
  btVector3 v = ToBt(t);
  // Inertia times the wanted change, which cancels against the inverse inertia Bullet applies to a
  // torque.
  btVector3 perInertia = b->getInvInertiaTensorWorld().inverse() * v;  // for mass-free modes
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(v);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(perInertia);
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor());
      break;
  }
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (body_ && body_->kinematic) {
    body_->hasMovePosition = true;
    body_->movePosition = p;
  } else {
    transform()->SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (body_ && body_->kinematic) {
    body_->hasMoveRotation = true;
    body_->moveRotation = q;
  } else {
    transform()->SetRotation(q);
  }
}

void Rigidbody::WakeUp() {
  if (body_) body_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return body_ && body_->body->getActivationState() == ISLAND_SLEEPING;
}

Vec3 Rigidbody::position() const {
  return body_ ? FromBt(body_->body->getWorldTransform().getOrigin()) : transform()->position();
}

}  // namespace engine
