#pragma once
#include <cstdint>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

enum class ForceMode {
  Force,           ///< continuous, mass-dependent [Units: N]
  Acceleration,    ///< continuous, ignores mass [Units: m/s^2]
  Impulse,         ///< instant, mass-dependent [Units: N s]
  VelocityChange,  ///< instant, ignores mass [Units: m/s]
};

/// Bits of Rigidbody::constraints. Position freezes are along world axes.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

/// Makes its object (and the colliders on it and below it) move under physics. The designer
/// fields may be changed at any time; the physics world picks changes up before its next step.
class Rigidbody : public Component {
 public:
  std::string_view TypeName() const override { return "Rigidbody"; }
  float mass = 1.0f;  ///< [Units: kg] [Limit: > 0]
  /// Moved only by code (transform writes, MovePosition/MoveRotation); pushes dynamic bodies.
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          ///< linear slow-down per second, v *= 1 / (1 + drag dt) [Limit: >= 0]
  float angularDrag = 0.05f;  ///< as drag, for spin [Limit: >= 0]
  int constraints = kFreezeNone;  ///< RigidbodyConstraints bits

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// [Units: rad/s]
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  /// Kinematic bodies: reach this placement by the end of the next physics step, pushing
  /// what lies in the way. On a dynamic body this is a transform write: a swept move.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);
  /// Stops the body from sleeping until it next comes to rest.
  void WakeUp();
  bool IsSleeping() const;
  /// Position of the body as the physics world sees it.
  Vec3 position() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsBody* body_ = nullptr;  // owned by the physics world while registered
  PhysicsWorld* physics_ = nullptr;
  // Kept while no body exists and handed over when one is made.
  Vec3 velocity_;
  Vec3 angularVelocity_;
};

}  // namespace engine
