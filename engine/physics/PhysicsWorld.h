#pragma once
#include <cstdint>
#include <memory>

#include "engine/math/Vec3.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Transform* transform = nullptr;  ///< the hit collider's rigid body's transform, else its own
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0.0f;  ///< [Units: m]
};

/// Counters of the last step, for tests and tuning.
struct PhysicsStats {
  int bodies = 0;
  int colliders = 0;
  int touchingPairs = 0;
  int deliveredContacts = 0;
  int deliveredTriggers = 0;
};

/// The physics server of one scene. Runs in the fixed step: picks up changed body settings
/// and transforms written by code, advances the simulation by one step, writes the dynamic
/// bodies back to their transforms, then delivers the contact begins and trigger entries of
/// the step to every component of both objects (and to the figure above each collider, see
/// ContactListener), in a stable order.
///
/// A body whose transform code wrote since the last step moves there during the step, as a
/// figure does: its shapes are swept from where physics had it and stop on touching a static
/// collider or kinematic body its layer collides with (sliding along it for the rest), it
/// pushes dynamic bodies in the way, its contacts see the velocity the move implies, and the
/// corrected place is written back. The writes own the body's motion: gravity and contacts act
/// on it within each step, but afterwards it keeps the velocity it had before the write, so a
/// one-off jump or a run that ends leaves it no speed.
///
/// Creating it registers it with the world (system, observer and service); colliders and
/// bodies already in the world join at once, later ones join when they are enabled.
class PhysicsWorld final : public FrameSystem, public WorldObserver {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static constexpr float kGravity = -9.81f;  ///< along y [Units: m/s^2]

  /// Whether objects on these layers collide (and enter each other's triggers). All pairs
  /// collide by default.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;

  /// Applies transform writes and collider edits made since the last step, without stepping;
  /// rays and steps otherwise see them from the next step on. A written body is placed where
  /// its sweep ends; the next step still moves it there from where the last step left it.
  void SyncTransforms();

  /// Nearest solid collider on a layer in `layerMask` along the ray; triggers are ignored.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
               RaycastHit& hit);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit& hit) {
    return Raycast(origin, direction, maxDistance, LayerMask{layerMask}, hit);
  }

  /// One step of `dt` seconds (the world calls this with the fixed step).
  void Tick(World& world, float dt) override;
  /// Re-homes colliders to their nearest body; call after re-parenting a collider to another
  /// body. Adding or removing bodies and colliders does this by itself.
  void RefreshAttachments();

  const PhysicsStats& stats() const { return stats_; }

  // Called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  /// Forgets what `c` touches: pairs still touching after the next step begin again, and
  /// their enter hooks run as for a new contact (a trigger whose purpose just changed).
  void ForgetContacts(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);

  void OnComponentDeactivated(Component* c) override;
  void OnComponentDestroyed(Component* c) override;

  /// Backend side; defined in the .cpp.
  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
  PhysicsStats stats_;
};

}  // namespace engine
