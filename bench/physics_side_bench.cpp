// The engine's physics step beside raw Bullet running the same scene in the same process: a
// floor and 40 static boxes on the wall layer, N capsules running across the arena (moved, as
// the game moves its figures, by writing their places), a kinematic dog box following them
// and a trigger ball for the bone flying to and fro. Raw Bullet moves the capsules the way a
// Bullet user would: each step's move is swept against what will not give way (the floor, the
// boxes, the dog), as the engine sweeps every written move, shortened where it hits, and
// becomes the body's velocity for the step.
// SideBySide/Engine/N over SideBySide/Raw/N is the engine's cost over its backend.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kCharLayer = 8;
constexpr int kWallLayer = 9;
constexpr int kBoneLayer = 10;
constexpr float kStep = 0.02f;
constexpr int kWalls = 40;

// The scene both sides build and the moves both sides make.
struct Layout {
  static Vec3 WallAt(int i) {
    float a = static_cast<float>(i) * 0.157f;
    return {std::cos(a) * 12.0f, 1.0f, std::sin(a) * 12.0f};
  }
  static float WallYaw(int i) { return 90.0f - static_cast<float>(i) * 9.0f; }
  static Vec3 MoverStart(int i, int n) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float spacing = n > 16 ? 0.9f : 3.0f;
    return {(static_cast<float>(i % side) - static_cast<float>(side) * 0.5f) * spacing, 0.01f,
            (static_cast<float>(i / side) - static_cast<float>(side) * 0.5f) * spacing};
  }
  // Where mover i heads at time t: 6 m/s, turning a little every step.
  static Vec3 Velocity(int i, float t) {
    float a = t * 0.7f + static_cast<float>(i);
    return {std::sin(a) * 6.0f, 0, std::cos(a) * 6.0f};
  }
  static Vec3 DogAt(float t) {
    return {std::sin(t * 0.5f) * 8.0f, 0.01f, std::cos(t * 0.5f) * 8.0f};
  }
  static float BoneSpeed(float t) { return std::sin(t) > 0 ? 9.0f : -9.0f; }
};

struct EngineSide {
  World world;
  PhysicsWorld physics{world};
  std::vector<Transform*> movers;
  Transform* dog = nullptr;
  Rigidbody* bone = nullptr;
  float t = 0.0f;

  explicit EngineSide(int n) {
    physics.SetLayerCollision(kWallLayer, kWallLayer, false);
    physics.SetLayerCollision(kBoneLayer, kWallLayer, false);
    GameObject* floor = world.CreateObject("floor");
    floor->SetLayer(kWallLayer);
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < kWalls - 1; ++i) {
      GameObject* wall = world.CreateObject("wall");
      wall->SetLayer(kWallLayer);
      wall->transform()->SetPosition(Layout::WallAt(i));
      wall->transform()->SetEulerAngles({0, Layout::WallYaw(i), 0});
      wall->AddComponent<BoxCollider>()->size = {1.7f, 2, 0.4f};
    }
    for (int i = 0; i < n; ++i) {
      GameObject* go = world.CreateObject("unit");
      go->SetLayer(kCharLayer);
      go->transform()->SetPosition(Layout::MoverStart(i, n));
      auto* rb = go->AddComponent<Rigidbody>();
      rb->constraints = 116;  // height and every rotation frozen
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->center = {0, 1, 0};
      cap->radius = 0.35f;
      movers.push_back(go->transform());
    }
    GameObject* d = world.CreateObject("dog");
    d->SetLayer(kCharLayer);
    d->transform()->SetPosition(Layout::DogAt(0));
    d->AddComponent<Rigidbody>()->isKinematic = true;
    auto* box = d->AddComponent<BoxCollider>();
    box->center = {0, 0.4f, 0};
    box->size = {0.4f, 0.6f, 1.0f};
    dog = d->transform();
    GameObject* b = world.CreateObject("bone");
    b->SetLayer(kBoneLayer);
    b->transform()->SetPosition({0, 1.5f, 2});
    bone = b->AddComponent<Rigidbody>();
    bone->useGravity = false;
    auto* ball = b->AddComponent<SphereCollider>();
    ball->radius = 0.25f;
    ball->isTrigger = true;
    for (int i = 0; i < 10; ++i) Step();
  }

  void Step() {
    t += kStep;
    for (size_t i = 0; i < movers.size(); ++i) {
      Transform* m = movers[i];
      m->SetPosition(m->position() + Layout::Velocity(static_cast<int>(i), t) * kStep);
    }
    dog->SetPosition(Layout::DogAt(t));
    bone->SetVelocity({Layout::BoneSpeed(t), 0, 0});
    physics.Tick(world, kStep);
  }
};

struct RawSide {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(100, 0.5f, 100)};
  btBoxShape wallShape{btVector3(0.85f, 1, 0.2f)};
  btCapsuleShape capsule{0.35f, 1.3f};
  btBoxShape dogShape{btVector3(0.2f, 0.3f, 0.5f)};
  btSphereShape ball{0.25f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> movers;
  btRigidBody* dog = nullptr;
  btRigidBody* bone = nullptr;
  float t = 0.0f;

  static constexpr int kChar = 1, kWall = 2, kBone = 4;

  btRigidBody* Add(btCollisionShape* shape, float mass, const Vec3& at, float yaw, int group,
                   int mask) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = btTransform(
        btQuaternion(btVector3(0, 1, 0), yaw * SIMD_RADS_PER_DEG), btVector3(at.x, at.y, at.z));
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* body = bodies.back().get();
    dynamics.addRigidBody(body, group, mask);
    return body;
  }

  explicit RawSide(int n) {
    dynamics.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    Add(&floorShape, 0, {0, -0.5f, 0}, 0, kWall, kChar);
    for (int i = 0; i < kWalls - 1; ++i) {
      Add(&wallShape, 0, Layout::WallAt(i), Layout::WallYaw(i), kWall, kChar);
    }
    for (int i = 0; i < n; ++i) {
      Vec3 at = Layout::MoverStart(i, n);
      btRigidBody* body = Add(&capsule, 1, {at.x, at.y + 1, at.z}, 0, kChar, kChar | kWall | kBone);
      body->setLinearFactor(btVector3(1, 0, 1));
      body->setAngularFactor(btVector3(0, 0, 0));
      body->setActivationState(DISABLE_DEACTIVATION);
      movers.push_back(body);
    }
    Vec3 d = Layout::DogAt(0);
    dog = Add(&dogShape, 0, {d.x, d.y + 0.4f, d.z}, 0, kChar, kChar | kWall | kBone);
    dog->setCollisionFlags(dog->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    dog->setActivationState(DISABLE_DEACTIVATION);
    bone = Add(&ball, 1, {0, 1.5f, 2}, 0, kBone, kChar);
    bone->setCollisionFlags(bone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    bone->setGravity(btVector3(0, 0, 0));
    bone->setActivationState(DISABLE_DEACTIVATION);
    for (int i = 0; i < 10; ++i) Step();
  }

  // The nearest static or kinematic shape in a mover's way.
  struct Blocker final : btCollisionWorld::ClosestConvexResultCallback {
    Blocker(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {
      m_collisionFilterGroup = kChar;
      m_collisionFilterMask = kChar | kWall;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o->isStaticOrKinematicObject() && ClosestConvexResultCallback::needsCollision(proxy);
    }
  };

  void Step() {
    t += kStep;
    for (size_t i = 0; i < movers.size(); ++i) {
      Vec3 v = Layout::Velocity(static_cast<int>(i), t);
      btVector3 move(v.x * kStep, v.y * kStep, v.z * kStep);
      const btTransform& from = movers[i]->getWorldTransform();
      btTransform to(from.getRotation(), from.getOrigin() + move);
      Blocker blocker(from.getOrigin(), to.getOrigin());
      dynamics.convexSweepTest(&capsule, from, to, blocker);
      float kept = blocker.hasHit() ? blocker.m_closestHitFraction : 1.0f;
      movers[i]->setLinearVelocity(btVector3(v.x, v.y, v.z) * kept);
    }
    Vec3 d = Layout::DogAt(t);
    dog->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(d.x, d.y + 0.4f, d.z)));
    bone->setLinearVelocity(btVector3(Layout::BoneSpeed(t), 0, 0));
    dynamics.stepSimulation(kStep, 0, kStep);
    // Touch every contact as the engine's delivery does, so both sides read the manifolds.
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    }
    benchmark::DoNotOptimize(touching);
  }
};

template <typename Side>
void SideBySide(benchmark::State& state) {
  Side side(static_cast<int>(state.range(0)));
  long allocations = hbtest::AllocationCount();
  for (auto _ : state) side.Step();
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(hbtest::AllocationCount() - allocations),
                         benchmark::Counter::kAvgIterations);
}

// Interleaved, so a busy machine slows both alike.
BENCHMARK(SideBySide<EngineSide>)->Name("SideBySide/Engine")->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(SideBySide<RawSide>)->Name("SideBySide/Raw")->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(SideBySide<EngineSide>)
    ->Name("SideBySide/Engine")
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SideBySide<RawSide>)->Name("SideBySide/Raw")->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
