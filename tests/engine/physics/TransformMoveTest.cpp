// Bodies moved by code writing their transforms every physics step, as the game's figures are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.3f;

// Writes its object's position on by velocity x step in every physics step, as a running
// player does.
struct Runner : Component {
  Vec3 velocity;
  bool running = true;
  bool syncBetweenSteps = false;  // as code that casts rays after moving
  void FixedUpdate() override {
    if (!running) return;
    transform()->SetPosition(transform()->position() + velocity * kStep);
    if (syncBetweenSteps) world()->GetService<PhysicsWorld>()->SyncTransforms();
  }
};

struct Recorder : Component {
  std::vector<Collision> contacts;
  void OnCollisionEnter(const Collision& c) override { contacts.push_back(c); }
};

struct Arena {
  World world;
  PhysicsWorld physics{world};

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  GameObject* Wall(Vec3 center, Vec3 size) {
    GameObject* go = world.CreateObject("wall");
    go->transform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  // A player-like body: a standing capsule, height and rotation locked as in a match.
  Runner* Player(Vec3 at, Vec3 velocity, bool kinematic = false) {
    GameObject* go = world.CreateObject("player");
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->constraints = kFreezePositionY | kFreezeRotation;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = kRadius;
    capsule->height = 1.8f;
    auto* runner = go->AddComponent<Runner>();
    runner->velocity = velocity;
    return runner;
  }
  // A free body at rest, out of gravity.
  Rigidbody* Ball(Vec3 at) {
    GameObject* go = world.CreateObject("ball");
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    go->AddComponent<SphereCollider>()->radius = 0.5f;
    return rb;
  }
};

// Head-on into walls of every thickness, at a running speed and far beyond it: the body
// stops just short of the near face, is never found inside or past the wall, and the stop is
// a contact with the wall.
TEST(TransformMove, WrittenBodyStopsAtTheFaceOfAnyWall) {
  struct Case {
    float thickness, speed;
    bool kinematic;
  } cases[] = {
      {1.0f, 8.0f, false},  {0.4f, 8.0f, false},   {0.2f, 8.0f, false}, {1.0f, 40.0f, false},
      {0.2f, 40.0f, false}, {0.2f, 150.0f, false}, {1.0f, 8.0f, true},  {0.2f, 150.0f, true},
  };
  const float face = 5.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thickness << " m wall at " << c.speed << " m/s"
                                    << (c.kinematic ? ", kinematic body" : ""));
    Arena a;
    GameObject* wall = a.Wall({0, 1, face + c.thickness / 2}, {6, 2, c.thickness});
    auto* heard = wall->AddComponent<Recorder>();
    Runner* runner = a.Player({0, 0, 0}, {0, 0, c.speed}, c.kinematic);
    float farthest = -1e9f;
    for (int i = 0; i < 150; ++i) {  // 3 s: long enough to reach and lean on the wall
      a.Steps(1);
      farthest = std::max(farthest, runner->transform()->position().z + kRadius);
    }
    float front = runner->transform()->position().z + kRadius;
    EXPECT_LE(farthest, face + 0.005f);  // resting on the face, as touching bodies do
    EXPECT_GT(front, face - 0.05f);
    EXPECT_NEAR(runner->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_EQ(heard->contacts.size(), c.kinematic ? 0u : 1u);  // kinematic pairs skip statics
  }
}

// At a slant the body slides along the face instead of sticking to it.
TEST(TransformMove, WrittenBodySlidesAlongAWall) {
  Arena a;
  a.Wall({0, 1, 5.1f}, {40, 2, 0.2f});
  const float s = 8.0f * std::sqrt(0.5f);
  Runner* runner = a.Player({0, 0, 3}, {s, 0, s});
  a.Steps(50);  // 1 s; reaches the wall after about 0.3 s
  Vec3 p = runner->transform()->position();
  EXPECT_NEAR(p.z + kRadius, 5.0f, 0.05f);
  EXPECT_GT(p.x, s * 0.95f);  // kept nearly its whole speed along the wall
}

// Only what the body's layer collides with stops it; triggers never do.
TEST(TransformMove, WrittenBodyPassesWhatItsLayerIgnoresAndTriggers) {
  Arena a;
  a.physics.SetLayerCollision(8, 9, false);
  a.Wall({0, 1, 2.1f}, {6, 2, 0.2f})->SetLayer(9);
  a.Wall({0, 1, 4.1f}, {6, 2, 0.2f})->GetComponent<BoxCollider>()->isTrigger = true;
  a.Wall({0, 1, 6.1f}, {6, 2, 0.2f});
  Runner* runner = a.Player({0, 0, 0}, {0, 0, 8});
  runner->gameObject()->SetLayer(8);
  a.Steps(100);
  EXPECT_NEAR(runner->transform()->position().z + kRadius, 6.0f, 0.05f);
}

// A contact of a written body carries the velocity its writes imply, on both sides, and the
// dynamic body in its way is pushed rather than stopping it. Also when code makes the physics
// world pick the writes up between steps.
TEST(TransformMove, ContactsCarryTheVelocityTheWritesImply) {
  struct Case {
    float speed;
    bool kinematic, syncBetweenSteps;
  } cases[] = {
      {1.0f, false, false}, {3.0f, false, false}, {8.0f, false, false},
      {8.0f, true, false},  {8.0f, false, true},  {8.0f, true, true},
  };
  const Vec3 dir = Vec3{1, 0, 2}.Normalized();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " m/s" << (c.kinematic ? ", kinematic" : "")
                                    << (c.syncBetweenSteps ? ", synced between steps" : ""));
    Arena a;
    Rigidbody* ball = a.Ball(dir * 3.0f + Vec3{0, 0.9f, 0});
    auto* ballHeard = ball->gameObject()->AddComponent<Recorder>();
    Runner* runner = a.Player({0, 0, 0}, dir * c.speed, c.kinematic);
    runner->syncBetweenSteps = c.syncBetweenSteps;
    auto* runnerHeard = runner->gameObject()->AddComponent<Recorder>();
    a.Steps(static_cast<int>(3.0f / c.speed / kStep) + 10);

    ASSERT_EQ(ballHeard->contacts.size(), 1u);
    ASSERT_EQ(runnerHeard->contacts.size(), 1u);
    Vec3 implied = dir * c.speed;
    EXPECT_NEAR((ballHeard->contacts[0].relativeVelocity - implied).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((runnerHeard->contacts[0].relativeVelocity + implied).Length(), 0.0f, 1e-3f);
    EXPECT_GT(Vec3::Dot(ballHeard->contacts[0].normal, dir), 0.9f);  // towards the ball
    EXPECT_GT(Vec3::Dot(ball->velocity(), dir), 0.5f * c.speed);     // pushed on
  }
}

// The writes own the body's motion: once they stop the body stays where they left it, even
// after pushing another body, and a body that physics alone moves is not touched.
TEST(TransformMove, WrittenBodyKeepsNoSpeedOfItsWrites) {
  Arena a;
  Rigidbody* ball = a.Ball({0, 0.9f, 2});
  Runner* runner = a.Player({0, 0, 0}, {0, 0, 8});
  Rigidbody* drifter = a.Ball({10, 0.9f, 0});
  drifter->SetVelocity({0, 0, 1});
  a.Steps(20);
  ASSERT_GT(ball->transform()->position().z, 2.5f);  // it was pushed
  runner->running = false;
  a.Steps(1);
  Vec3 stopped = runner->transform()->position();
  a.Steps(50);
  EXPECT_LT((runner->transform()->position() - stopped).Length(), 1e-4f);
  EXPECT_LT(runner->gameObject()->GetComponent<Rigidbody>()->velocity().Length(), 1e-3f);
  EXPECT_NEAR(drifter->transform()->position().z, 71 * kStep, 1e-3f);  // 1 m/s, untouched
}

}  // namespace
