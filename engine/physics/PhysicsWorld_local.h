#pragma once
// Backend side of the physics world: Bullet types stay in this header and the .cpp files.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/memory/PoolAllocator.h"
#include "engine/physics/BulletBlockPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DeterministicPairCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayShapes.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct PhysicsBody;
struct ColliderEntry;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// What the broadphase filter, the contact gathering and the rays need to know about a
/// Bullet object; hung on btCollisionObject's user pointer.
struct ProxyInfo {
  PhysicsBody* body = nullptr;     // the rigid body the object moves with, if any
  ColliderEntry* entry = nullptr;  // the one collider of a static or trigger object
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;  // moved by the solver (a non-kinematic body)
};

/// The designer values a shape was built from, to notice edits.
struct ShapeSource {
  Vec3 center;
  Vec3 dims;  // box size, or radius/height/direction
  bool trigger = false;
  bool operator==(const ShapeSource&) const = default;
};

/// One registered collider. Solids attached to a body are children of the body's compound
/// shape; triggers and static solids are Bullet objects of their own.
struct ColliderEntry {
  ENGINE_POOL_ALLOCATED
  Collider* collider = nullptr;
  ObjectId id;
  uint32_t serial = 0;
  PhysicsBody* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  RayShape rayShape;                          // the shape's measures, for the analytic ray tests
  std::unique_ptr<btCollisionObject> object;  // own object (static or trigger)
  ProxyInfo proxy;
  ShapeSource source;
  Vec3 scale;  // the object's world scale the shape was built with
  uint64_t syncedVersion = 0;
  Vec3 localPosition;  // placement inside the body's compound
  Quat localRotation;
  bool inWorld = false;
};

struct PhysicsBody {
  ENGINE_POOL_ALLOCATED
  Rigidbody* rb = nullptr;
  ObjectId id;
  std::unique_ptr<btRigidBody> body;
  btCompoundShape compound{true, 4};
  std::vector<ColliderEntry*, PoolAllocator<ColliderEntry*>> solids;  // compound child order
  ProxyInfo proxy;
  uint64_t syncedVersion = 0;
  // Settings the body was last configured with.
  float mass = -1.0f;
  bool kinematic = false;
  bool useGravity = true;
  float drag = -1.0f;
  float angularDrag = -1.0f;
  float dampingStep = 0.0f;
  int constraints = -1;
  bool inWorld = false;
  // Kinematic moves waiting for the next step.
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vec3 movePosition;
  Quat moveRotation;
  // A transform write taken as a move request (PhysicsMoves.cpp).
  bool moving = false;       // this step carries a written move
  bool pendingMove = false;  // placed between steps by SyncTransforms; the move is still owed
  Vec3 moveFrom;             // where the last step left the body, while a move is owed
  Vec3 moveTarget;           // the swept end of the move
  Vec3 moveVelocity;         // displacement / dt of the move
  Vec3 ownVelocity;          // the body's velocity before the write; it keeps it afterwards
  // Captured before the step.
  Vec3 preVelocity;
  Vec3 prePosition;
  Quat preRotation;
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  // First, so that the Bullet objects below already allocate from the pool.
  struct PoolUser {
    PoolUser() { UseBulletBlockPool(); }
  } poolUser;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  DeterministicPairCache pairCache;  // before the broadphase, which uses it
  btDbvtBroadphase broadphase{&pairCache};
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  btEmptyShape emptyShape;

  struct Filter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } filter;

  uint32_t layerMatrix[32];  // bit j of row i: layers i and j collide
  uint32_t nextSerial = 1;
  float lastStep = 0.02f;

  std::vector<std::unique_ptr<PhysicsBody>> bodies;       // registration order
  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // registration order
  // Bodies and colliders come and go as objects are switched on and off (a thrown object): their
  // bookkeeping lives in the block pool, so that churn does not reach the heap.
  template <class K, class V>
  using PoolMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>,
                                     PoolAllocator<std::pair<const K, V>>>;
  PoolMap<const Rigidbody*, PhysicsBody*> bodyOf;
  PoolMap<const Collider*, ColliderEntry*> entryOf;

  // Contacts: pairs touching after the last step, sorted by key.
  struct Touch {
    uint64_t key;
    ColliderEntry* a;  // lower serial
    ColliderEntry* b;
    Vec3 point;
    Vec3 normal;  // towards a
    float distance;
  };
  std::vector<Touch> touching, scratch;
  std::vector<uint64_t> previousKeys;
  struct Delivery {
    Collider* a;
    Collider* b;
    ObjectId aId, bId;
    Rigidbody* aBody;
    Rigidbody* bBody;
    ObjectId aBodyId, bBodyId;
    Vec3 point, normal, aVelocity, bVelocity;
    bool trigger;
  };
  std::vector<Delivery> deliveries;

  // Rays on a layer mask that few solid colliders are on test those directly instead of
  // walking the broadphase (PhysicsRaycast.cpp). A list is good while no collider or body has
  // joined, left or been rebuilt (`membership`) and no object's layer has changed.
  static constexpr size_t kFewRayTargets = 16;
  struct RayTargets {
    uint32_t mask = 0;
    uint64_t membership = 0;
    uint64_t layers = 0;
    bool valid = false;
    bool few = false;
    std::vector<ColliderEntry*> entries;  // capacity kFewRayTargets, so never grown
  };
  RayTargets rayTargets[4];
  size_t nextRayTargets = 0;
  uint64_t membership = 1;
  const RayTargets& RayTargetsFor(LayerMask mask);

  bool Collides(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && (layerMatrix[a] >> b & 1u) != 0;
  }

  // Bodies and colliders.
  PhysicsBody* FindBodyFor(const Collider* c) const;
  void Detach(ColliderEntry& e);
  void Rehome(ColliderEntry& e);
  void Insert(ColliderEntry& e);
  void ComputeLocal(ColliderEntry& e);
  void PurgeTouches(const ColliderEntry* e);
  void BuildShape(ColliderEntry& e);
  void PlaceOwnObject(ColliderEntry& e);
  void RebuildCompound(PhysicsBody& b);
  void UpdateMassProperties(PhysicsBody& b);
  void ConfigureBody(PhysicsBody& b);
  void AddToWorld(PhysicsBody& b);
  void RemoveFromWorld(PhysicsBody& b);
  void AddToWorld(ColliderEntry& e);
  void RemoveFromWorld(ColliderEntry& e);
  Vec3 BodyVelocity(const PhysicsBody* b) const;

  // Transform writes as moves (PhysicsMoves.cpp).
  void TakeWrite(PhysicsBody& b, float dt, bool stepping);
  Vec3 SweepMove(const PhysicsBody& b, const Vec3& from, const Vec3& to, const Quat& rotation);
  void EndMove(PhysicsBody& b);

  // Step stages. Between steps (`stepping` false) writes are placed but their move waits for
  // the next step.
  void SyncIn(float dt, bool stepping);
  void WriteBack();
  void GatherContacts();
  void Deliver(PhysicsStats& stats);
};

/// World transform of a collider's shape: the object's placement moved to the scaled centre.
btTransform ShapeWorldTransform(const Collider& c);
/// A Bullet shape for the collider with the object's world scale baked in.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c);
ShapeSource SourceOf(const Collider& c);
/// The measures of a box, sphere or capsule shape built by MakeShape.
RayShape RayShapeOf(const btCollisionShape& shape);

}  // namespace engine
