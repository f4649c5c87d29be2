#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Recorder : Component {
  std::vector<Collision> contacts, triggers;
  void OnCollisionEnter(const Collision& c) override { contacts.push_back(c); }
  void OnTriggerEnter(const Collision& c) override { triggers.push_back(c); }
};

struct PhysicsFixture : ::testing::Test {
  World world;
  PhysicsWorld physics{world};

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  BoxCollider* StaticBox(const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    GameObject* go = world.CreateObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  Rigidbody* Ball(const char* name, Vec3 pos, float radius = 0.5f) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<SphereCollider>()->radius = radius;
    return rb;
  }
};

// A body whose collider sits on a child lands on a static floor: each side learns of the
// other once, through the other's body transform if it has one, else its collider's.
TEST_F(PhysicsFixture, ContactNamesTheOtherPartyOnceAndKeepsQuiet) {
  BoxCollider* floor = StaticBox("floor", {0, -0.5f, 0}, {20, 1, 20});
  auto* floorLog = floor->gameObject()->AddComponent<Recorder>();

  GameObject* crate = world.CreateObject("crate");
  crate->transform()->SetPosition({0, 2, 0});
  auto* crateLog = crate->AddComponent<Recorder>();
  GameObject* hull = world.CreateObject("hull", crate->transform());
  auto* hullLog = hull->AddComponent<Recorder>();
  auto* hullBox = hull->AddComponent<BoxCollider>();  // before the body: must still attach
  crate->AddComponent<Rigidbody>();
  EXPECT_EQ(hullBox->attachedRigidbody(), crate->GetComponent<Rigidbody>());

  Steps(120);  // falls about 1.5 m and comes to rest
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
  ASSERT_EQ(floorLog->contacts.size(), 1u);
  EXPECT_EQ(floorLog->contacts[0].transform, crate->transform());
  EXPECT_EQ(floorLog->contacts[0].gameObject, crate);
  EXPECT_EQ(floorLog->contacts[0].collider, hullBox);
  EXPECT_LT(floorLog->contacts[0].normal.y, -0.9f);  // towards the receiver, below the crate
  ASSERT_EQ(crateLog->contacts.size(), 1u);
  ASSERT_EQ(hullLog->contacts.size(), 1u);  // the collider's own object hears it too
  EXPECT_EQ(crateLog->contacts[0].transform, floor->transform());
  EXPECT_EQ(crateLog->contacts[0].collider, floor);
  EXPECT_GT(crateLog->contacts[0].normal.y, 0.9f);
  EXPECT_GT(crateLog->contacts[0].relativeVelocity.y, 4.0f);  // seen from the falling crate
  EXPECT_TRUE(floorLog->triggers.empty());
}

TEST_F(PhysicsFixture, RaysHonourLayerMasksAndSkipTriggers) {
  Layers::Define(8, "Charactor");
  Layers::Define(9, "Wall");
  int wallLayer = Layers::NameToLayer("Wall");
  StaticBox("near", {0, 0, 2}, {1, 1, 1}, Layers::NameToLayer("Charactor"));
  BoxCollider* far = StaticBox("far", {0, 0, 5}, {1, 1, 1}, wallLayer);
  BoxCollider* sensor = StaticBox("sensor", {0, 0, 1}, {1, 1, 0.5f}, wallLayer);
  sensor->isTrigger = true;
  // A body part on its own layer, under a body on another.
  GameObject* dog = world.CreateObject("dog");
  dog->SetLayer(Layers::NameToLayer("Charactor"));
  dog->transform()->SetPosition({3, 0, 0});
  auto* dogBody = dog->AddComponent<Rigidbody>();
  dogBody->useGravity = false;
  GameObject* head = world.CreateObject("head", dog->transform());
  head->SetLayer(wallLayer);
  head->transform()->SetLocalPosition({0, 0, 2});
  auto* headBall = head->AddComponent<SphereCollider>();
  physics.SyncTransforms();  // the trigger flag and sizes were set after the components joined

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::GetMask({"Wall"}), hit));
  EXPECT_EQ(hit.collider, far);  // past the trigger and the other layer
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  ASSERT_TRUE(
      physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::GetMask({"Wall", "Charactor"}), hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "near");
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 1.4f, Layers::GetMask({"Wall", "Charactor"}),
                               hit));  // too short
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, 0u, hit));

  // The head is hit on its own layer and reported with the body's transform.
  ASSERT_TRUE(physics.Raycast({3, 0, 0}, {0, 0, 1}, 5, Layers::GetMask({"Wall"}), hit));
  EXPECT_EQ(hit.collider, headBall);
  EXPECT_EQ(hit.transform, dog->transform());
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_FALSE(physics.Raycast({3, 0, 0}, {0, 0, 1}, 5, Layers::GetMask({"Charactor"}), hit));

  // Switched-off colliders leave the world at once.
  far->gameObject()->SetActive(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::GetMask({"Wall"}), hit));
  Layers::Reset();
}

// A ray on a layer with few colliders tests them directly; it must see what the broadphase
// walk would: layer changes, new and removed colliders and moves as they happen, and between
// two equally near colliders the one the walk meets first.
TEST_F(PhysicsFixture, RaysFollowLayerChangesNewCollidersAndTies) {
  Layers::Define(8, "Charactor");
  Layers::Define(9, "Wall");
  Layers::Define(10, "Crowd");
  const int wall = Layers::NameToLayer("Wall");
  const uint32_t walls = Layers::GetMask({"Wall"});
  // Far more crowd boxes than a direct test takes, off the ray's line.
  for (int i = 0; i < 24; ++i) {
    StaticBox("crowd", {20.0f + static_cast<float>(i), 0, 0}, {0.5f, 0.5f, 0.5f},
              Layers::NameToLayer("Crowd"));
  }
  BoxCollider* far = StaticBox("far", {0, 0, 5}, {1, 1, 1}, Layers::NameToLayer("Charactor"));
  physics.SyncTransforms();
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  far->gameObject()->SetLayer(wall);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  EXPECT_EQ(hit.collider, far);
  far->gameObject()->SetLayer(Layers::NameToLayer("Charactor"));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  far->gameObject()->SetLayer(wall);

  BoxCollider* near = StaticBox("near", {0, 0, 3}, {1, 1, 1}, wall);
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  EXPECT_EQ(hit.collider, near);
  near->transform()->SetPosition({0, 0, 8});
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  EXPECT_EQ(hit.collider, far);
  world.Destroy(far->gameObject());
  Steps(1);
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, hit));
  EXPECT_EQ(hit.collider, near);

  // Two boxes in one place: the same one whether the few walls are tested directly or the
  // crowd's layer, which no ray tests directly, is asked for too.
  StaticBox("twin", {0, 0, 8}, {1, 1, 1}, wall);
  physics.SyncTransforms();
  RaycastHit direct, walked;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, walls, direct));
  ASSERT_TRUE(
      physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, Layers::GetMask({"Wall", "Crowd"}), walked));
  EXPECT_EQ(direct.collider, walked.collider);
  EXPECT_NEAR(direct.distance, 7.5f, 1e-3f);
  Layers::Reset();
}

// Rays meet turned shapes where they really are: a part placed off-centre on a turned body,
// and a static box standing at 45 degrees.
TEST_F(PhysicsFixture, RaysMeetTurnedShapes) {
  GameObject* cart = world.CreateObject("cart");
  cart->transform()->SetPosition({5, 0, 0});
  cart->transform()->SetEulerAngles({0, 90, 0});  // local +z now points along world +x
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* crate = world.CreateObject("crate", cart->transform());
  crate->transform()->SetLocalPosition({0, 0, 2});  // at world (7, 0, 0)
  auto* crateBox = crate->AddComponent<BoxCollider>();
  crateBox->size = {2, 1, 1};  // its long side runs along world z
  BoxCollider* post = StaticBox("post", {0, 0, 10}, {2, 2, 2});
  post->transform()->SetEulerAngles({0, 45, 0});
  physics.SyncTransforms();

  struct Ray {
    Vec3 origin, dir;
    Collider* want;
    float distance;
    Vec3 normal;
  };
  const float s = std::sqrt(0.5f);
  const Ray rays[] = {
      {{7, 0, -5}, {0, 0, 1}, crateBox, 4.0f, {0, 0, -1}},
      {{4, 0, 0}, {1, 0, 0}, crateBox, 2.5f, {-1, 0, 0}},
      {{-5, 0, 10.5f}, {1, 0, 0}, post, 5.0f - (std::sqrt(2.0f) - 0.5f), {-s, 0, s}},
  };
  for (const Ray& r : rays) {
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(r.origin, r.dir, 20, ~0u, hit));
    EXPECT_EQ(hit.collider, r.want);
    EXPECT_EQ(hit.transform, r.want == crateBox ? cart->transform() : post->transform());
    EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
    EXPECT_NEAR((hit.point - (r.origin + r.dir * r.distance)).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((hit.normal - r.normal).Length(), 0.0f, 1e-3f);
  }
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({5, 0, -5}, {0, 0, 1}, 20, ~0u, hit));  // where the body is
}

// 116 = frozen height and frozen rotation on all axes, switched on while the body moves.
TEST_F(PhysicsFixture, Constraint116HoldsHeightAndRotation) {
  Rigidbody* rb = Ball("runner", {0, 5, 0});
  rb->gameObject()->transform()->SetEulerAngles({0, 30, 0});
  Steps(10);
  ASSERT_LT(rb->transform()->position().y, 4.9f);  // gravity acts until the lock
  rb->constraints = kFreezePositionY | kFreezeRotation;
  ASSERT_EQ(rb->constraints, 116);
  float height = rb->transform()->position().y;
  Quat turn = rb->transform()->rotation();
  rb->SetAngularVelocity({3, 2, 1});
  rb->AddForce({4, 10, 0}, ForceMode::VelocityChange);
  // An off-centre knock from a heavy ball.
  Rigidbody* knock = Ball("knock", {1.5f, height + 0.3f, 0}, 0.5f);
  knock->useGravity = false;
  knock->mass = 20;
  knock->SetVelocity({-5, 0, 0});
  Steps(50);
  EXPECT_NEAR(rb->transform()->position().y, height, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
  EXPECT_GT(Quat::Dot(rb->transform()->rotation(), turn), 1.0f - 1e-6f);
  EXPECT_GT(std::fabs(rb->transform()->position().x), 0.5f);  // still free to slide

  rb->constraints = kFreezeNone;  // and free to fall again
  Steps(10);
  EXPECT_LT(rb->transform()->position().y, height - 0.1f);
}

// A kinematic body moved by transform writes (jumps) enters a static trigger once,
// however long it stays, and again after leaving and coming back.
TEST_F(PhysicsFixture, TriggerEntryOncePerVisitAfterTeleports) {
  BoxCollider* zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2});
  zone->isTrigger = true;
  auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
  Rigidbody* rb = Ball("visitor", {10, 0, 0});
  rb->isKinematic = true;
  auto* visitorLog = rb->gameObject()->AddComponent<Recorder>();

  Steps(3);
  EXPECT_TRUE(zoneLog->triggers.empty());
  rb->transform()->SetPosition({0.3f, 0, 0});
  Steps(1);
  ASSERT_EQ(zoneLog->triggers.size(), 1u);
  EXPECT_EQ(zoneLog->triggers[0].transform, rb->transform());
  ASSERT_EQ(visitorLog->triggers.size(), 1u);
  EXPECT_EQ(visitorLog->triggers[0].collider, zone);
  for (int i = 0; i < 20; ++i) {  // wander inside
    rb->transform()->SetPosition({0.3f - 0.03f * i, 0, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog->triggers.size(), 1u);
  rb->transform()->SetPosition({10, 0, 0});
  Steps(2);
  rb->transform()->SetPosition({0, 0.2f, 0});
  Steps(2);
  EXPECT_EQ(zoneLog->triggers.size(), 2u);
  EXPECT_TRUE(zoneLog->contacts.empty());
  // The body passes through: triggers do not push.
  EXPECT_NEAR(rb->transform()->position().y, 0.2f, 1e-6f);
}

// A trigger whose purpose changes while something sits in it hears that visitor again.
TEST_F(PhysicsFixture, ForgottenContactsBeginAgainWhileStillTouching) {
  BoxCollider* zone = StaticBox("zone", {0, 0, 0}, {2, 2, 2});
  zone->isTrigger = true;
  auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
  Rigidbody* rb = Ball("visitor", {0.2f, 0, 0});
  rb->isKinematic = true;
  auto* visitorLog = rb->gameObject()->AddComponent<Recorder>();
  Steps(2);
  ASSERT_EQ(zoneLog->triggers.size(), 1u);
  Steps(3);
  EXPECT_EQ(zoneLog->triggers.size(), 1u);
  physics.ForgetContacts(zone);
  Steps(1);
  EXPECT_EQ(zoneLog->triggers.size(), 2u);
  EXPECT_EQ(visitorLog->triggers.size(), 2u);
  Steps(3);
  EXPECT_EQ(zoneLog->triggers.size(), 2u);  // and then keeps quiet again
  physics.ForgetContacts(nullptr);          // nothing to forget: harmless
}

// A one-off write across open space: the body gets there in the step and keeps no speed
// from the jump.
TEST_F(PhysicsFixture, TransformWriteJumpLeavesNoSpeed) {
  StaticBox("floor", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* rb = Ball("ball", {0, 0.5f, 0});
  Steps(30);
  rb->transform()->SetPosition({10, 3, 0});
  Steps(1);
  Vec3 p = rb->transform()->position();
  EXPECT_NEAR(p.x, 10.0f, 1e-3f);
  EXPECT_NEAR(p.y, 3.0f, 0.05f);             // one step of fall from the new place
  EXPECT_LT(rb->velocity().Length(), 1.0f);  // no speed from the jump
  Steps(60);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, LayerMatrixLetsBodiesPass) {
  Layers::Define(8, "Charactor");
  StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10}, 9);
  Rigidbody* passes = Ball("ghost", {0, 1, 0});
  passes->gameObject()->SetLayer(8);
  Rigidbody* lands = Ball("solid", {3, 1, 0});
  physics.SetLayerCollision(8, 9, false);
  EXPECT_FALSE(physics.GetLayerCollision(9, 8));
  Steps(60);
  EXPECT_LT(passes->transform()->position().y, -2.0f);
  EXPECT_NEAR(lands->transform()->position().y, 0.5f, 0.05f);
  Layers::Reset();
}

// Whatever order components and the server appear in, a body carries its colliders.
TEST(PhysicsOrder, ColliderAndBodyInAnyOrder) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    World world;
    std::unique_ptr<PhysicsWorld> physics;
    if (order != 2) physics = std::make_unique<PhysicsWorld>(world);
    GameObject* go = world.CreateObject("o");
    go->transform()->SetPosition({0, 5, 0});
    if (order == 0) {
      go->AddComponent<Rigidbody>();
      go->AddComponent<SphereCollider>();
    } else {
      go->AddComponent<SphereCollider>();
      go->AddComponent<Rigidbody>();
    }
    if (order == 2) physics = std::make_unique<PhysicsWorld>(world);
    GameObject* floor = world.CreateObject("floor");
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
    for (int i = 0; i < 150; ++i) world.Step(0.02f);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.05f);  // rests on the floor top at 0.5
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit));
    EXPECT_EQ(hit.transform, go->transform());
    // Without the body the collider stays where it is, as a static one.
    world.Destroy(go->GetComponent<Rigidbody>());
    world.Step(0.02f);
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.05f);
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit));
    EXPECT_EQ(hit.transform, go->transform());
    physics.reset();
  }
}

uint64_t RunAndHash(uint64_t seed) {
  World world;
  PhysicsWorld physics(world);
  Random rng(seed);
  GameObject* floor = world.CreateObject("floor");
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 12; ++i) {
    GameObject* go = world.CreateObject("b");
    go->transform()->SetPosition({rng.Range(-2.0f, 2.0f), 1.0f + i * 0.6f, rng.Range(-2.0f, 2.0f)});
    auto* rb = go->AddComponent<Rigidbody>();
    if (i % 2)
      go->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    else
      go->AddComponent<CapsuleCollider>()->height = 1.2f;
    rb->SetVelocity({rng.Range(-2.0f, 2.0f), 0, rng.Range(-2.0f, 2.0f)});
    bodies.push_back(rb);
  }
  for (int i = 0; i < 200; ++i) world.Step(0.02f);
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the raw bits
  for (Rigidbody* rb : bodies) {
    Vec3 p = rb->transform()->position();
    Quat q = rb->transform()->rotation();
    float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    unsigned char bytes[sizeof v];
    std::memcpy(bytes, v, sizeof v);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
}

TEST(PhysicsReplay, SameSeedSameHash) {
  uint64_t a = RunAndHash(7);
  EXPECT_EQ(a, RunAndHash(7));
  EXPECT_NE(a, RunAndHash(8));  // the hash does see the motion
}

}  // namespace
