#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Pose.h"
#include "engine/animation/Rig.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/scene/World.h"
#include "game/content/CharacterRigs.h"

using namespace engine;

namespace {

// Feeds the humanoid rest pose every frame, as an animator standing still would.
struct StandingPose : Component {
  PuppetPose pose = PuppetPose::FromPose(Pose(HumanoidRig()));
  Vec3 shift;                         // moves the animated pose (a clip that walks the joints away)
  const Transform* follow = nullptr;  // a moving body below that carries the animation along
  void Update() override {
    PuppetPose p = pose;
    Vec3 by = shift + (follow ? follow->localPosition() : Vec3{});
    for (int i = 0; i < p.count; ++i) p.joints[i].position += by;
    GetComponentPuppet()->SetAnimatedPose(p);
  }
  PuppetMaster* GetComponentPuppet() { return gameObject()->GetComponent<PuppetMaster>(); }
};

struct Messages : Component {
  std::vector<std::string> got;
  bool OnMessage(std::string_view m) override {
    got.emplace_back(m);
    return true;
  }
};

struct PuppetFixture : ::testing::Test {
  World world;
  PuppetSystem puppets{world};
  GameObject* figure = nullptr;
  PuppetMaster* puppet = nullptr;
  BehaviourPuppet* balance = nullptr;
  std::vector<std::string> notes;

  void SetUp() override {
    figure = world.CreateObject("figure");
    figure->transform()->SetPosition({2, 0, 3});
    figure->transform()->SetEulerAngles({0, 90, 0});  // faces +x
    figure->AddComponent<StandingPose>();
    puppet = figure->AddComponent<PuppetMaster>();
    balance = figure->AddComponent<BehaviourPuppet>();
    balance->knockOutDistance = 0.5f;
    balance->onLoseBalance = [this] { notes.push_back("fall"); };
    balance->onGetUpProne = [this] { notes.push_back("prone"); };
    balance->onGetUpSupine = [this] { notes.push_back("supine"); };
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // A shove on the upper body along the figure's forward (negative: backwards).
  void Shove(float impulse) {
    Vec3 j = figure->transform()->forward() * impulse;
    puppet->Bump("spine", j);
    puppet->Bump("head", j);
  }
  float HighestPart() const {
    float y = -1e9f;
    for (int i = 0; i < puppet->partCount(); ++i) y = std::max(y, puppet->partPosition(i).y);
    return y;
  }
};

TEST_F(PuppetFixture, StandsOnItsPoseWhenLeftAlone) {
  Frames(120);
  ASSERT_EQ(puppet->partCount(), HumanoidRig().size());
  EXPECT_LT(puppet->maxDeviation(), 0.02f);
  int head = puppet->partIndex("head");
  EXPECT_NEAR(puppet->partPosition(head).y, 0.95f + 0.10f + 0.45f, 0.03f);
  EXPECT_EQ(balance->state, BehaviourPuppet::kBalanced);
  EXPECT_TRUE(notes.empty());
  // A small knock is absorbed.
  puppet->Bump("spine", figure->transform()->forward() * 20.0f);
  Frames(60);
  EXPECT_EQ(balance->state, BehaviourPuppet::kBalanced);
}

// Pushed backwards it lands on its back and gets up face up; pushed forwards, face down.
TEST_F(PuppetFixture, BumpKnocksItOverAndItGetsUpByHowItFell) {
  struct Case {
    float push;  // along the figure's forward
    const char* getUp;
  } cases[] = {{-1.0f, "supine"}, {1.0f, "prone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.getUp);
    notes.clear();
    Frames(30);
    ASSERT_EQ(balance->state, BehaviourPuppet::kBalanced);
    Vec3 impulse = figure->transform()->forward() * (c.push * 150.0f);
    puppet->Bump("spine", impulse);
    puppet->Bump("head", impulse);
    Frames(5);
    ASSERT_EQ(notes, std::vector<std::string>{"fall"});
    EXPECT_EQ(balance->state, BehaviourPuppet::kUnpinned);
    Frames(40);
    EXPECT_LT(HighestPart(), 0.6f);  // lying on the ground, not standing (head at 1.5)
    Frames(400);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1], c.getUp);
    EXPECT_EQ(balance->state, BehaviourPuppet::kBalanced);  // up again
    EXPECT_GT(HighestPart(), 1.4f);
  }
}

TEST_F(PuppetFixture, NotificationsReachTheEventTargetByMessage) {
  GameObject* player = world.CreateObject("player");
  auto* inbox = player->AddComponent<Messages>();
  balance->eventTarget = player;
  balance->onLoseBalanceMessage = "OnFall";
  balance->onGetUpSupineMessage = "OnGetUpSupine";
  balance->onGetUpProneMessage = "OnGetUpProne";
  Frames(10);
  Shove(-150.0f);
  Frames(400);
  EXPECT_EQ(inbox->got, (std::vector<std::string>{"OnFall", "OnGetUpSupine"}));
}

// Dead: no longer pinned, it collapses, stays down, and ignores where the animation goes.
TEST_F(PuppetFixture, DeadIsLimp) {
  balance->knockOutDistance = 100.0f;  // the balance check cannot be what drops it
  Frames(20);
  puppet->state = PuppetMaster::kDead;
  Frames(180);
  EXPECT_LT(HighestPart(), 0.45f);
  EXPECT_EQ(balance->state, BehaviourPuppet::kBalanced);
  EXPECT_TRUE(notes.empty());  // no fall or get-up notices while dead
  Vec3 hips = puppet->partPosition(puppet->partIndex("hips"));
  figure->GetComponent<StandingPose>()->shift = {3, 0, 0};
  Frames(60);
  EXPECT_LT((puppet->partPosition(puppet->partIndex("hips")) - hips).Length(), 0.05f);
  EXPECT_GT(puppet->maxDeviation(), 1.0f);
}

// Switched off, the parts show the animation exactly; frozen, they stay put.
TEST_F(PuppetFixture, SwitchedOffFollowsAnimationFrozenHolds) {
  Frames(5);
  puppet->SetEnabled(false);
  figure->GetComponent<StandingPose>()->shift = {0, 0, 1};
  Frames(1);
  for (int i = 0; i < puppet->partCount(); ++i) {
    EXPECT_LT((puppet->partPosition(i) - puppet->partTarget(i)).Length(), 1e-5f);
  }
  puppet->SetEnabled(true);
  puppet->state = PuppetMaster::kFrozen;
  Vec3 head = puppet->partPosition(puppet->partIndex("head"));
  figure->GetComponent<StandingPose>()->shift = {0, 0, -1};
  Frames(30);
  EXPECT_EQ(puppet->partPosition(puppet->partIndex("head")), head);
}

// A rigid body running into the figure's body bumps the part nearest to the contact: a fast
// one knocks it over at the knock-out distance players have after getting up, a slow one not.
TEST(PuppetContact, BodyContactBumpsTheNearestPart) {
  for (float speed : {1.0f, 15.0f}) {  // a brush, and a hard hit
    SCOPED_TRACE(speed);
    World world;
    PhysicsWorld physics(world);
    PuppetSystem puppets(world);
    GameObject* figure = world.CreateObject("figure");
    figure->AddComponent<StandingPose>();
    figure->AddComponent<Rigidbody>()->isKinematic = true;
    auto* chest = figure->AddComponent<SphereCollider>();
    chest->center = {0, 1.2f, 0};
    chest->radius = 0.3f;
    figure->AddComponent<PuppetMaster>();
    auto* balance = figure->AddComponent<BehaviourPuppet>();
    balance->knockOutDistance = 0.1f;
    world.Step();

    GameObject* ball = world.CreateObject("ball");
    ball->transform()->SetPosition({0, 1.2f, -3});
    auto* ballBody = ball->AddComponent<Rigidbody>();
    ballBody->useGravity = false;
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ballBody->SetVelocity({0, 0, speed});
    for (int i = 0; i < 90; ++i) world.Step();
    EXPECT_EQ(balance->state, speed > 10 ? BehaviourPuppet::kUnpinned : BehaviourPuppet::kBalanced);
  }
}

// Writes its object's position on every physics step, as a running player's movement does.
struct BodyRunner : Component {
  Vec3 velocity;
  void FixedUpdate() override {
    transform()->SetPosition(transform()->position() + velocity * world()->time().fixedDeltaTime);
  }
};

struct ContactCount : Component {
  int count = 0;
  void OnCollisionEnter(const Collision&) override { ++count; }
};

// A player as the game builds one: the puppet and its balance on the root, the body that code
// moves on a child with the rigid body and the capsule.
struct Figure {
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  BehaviourPuppet* balance = nullptr;
  int falls = 0;

  Figure(World& world, Vec3 at) {
    root = world.CreateObject("player");
    root->transform()->SetPosition(at);
    auto* pose = root->AddComponent<StandingPose>();
    root->AddComponent<PuppetMaster>();  // the engine's default settings
    balance = root->AddComponent<BehaviourPuppet>();
    balance->knockOutDistance = 0.1f;
    balance->onLoseBalance = [this] { ++falls; };
    body = world.CreateObject("body", root->transform());
    auto* rb = body->AddComponent<Rigidbody>();
    rb->constraints = kFreezePositionY | kFreezeRotation;  // as in a match
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    pose->follow = body->transform();
  }
};

// A player running into a standing one knocks it over through the contact of their bodies,
// which reaches the puppet on the standing player's root; a brush at walking pace does not.
TEST(PuppetContact, RunningIntoAStandingPlayerKnocksItOver) {
  struct Case {
    float speed;
    bool knocks;
  } cases[] = {{8.0f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    World world;
    PhysicsWorld physics(world);
    PuppetSystem puppets(world);
    Figure standing(world, {0, 0, 0});
    Figure runner(world, {0, 0, -2});
    auto* touches = standing.body->AddComponent<ContactCount>();
    for (int i = 0; i < 10; ++i) world.Step();  // both stand settled
    runner.body->AddComponent<BodyRunner>()->velocity = {0, 0, c.speed};

    bool leftBalance = false;
    int frames = static_cast<int>((1.4f / c.speed + 0.8f) * 60.0f);  // contact, then 0.8 s
    for (int i = 0; i < frames; ++i) {
      world.Step();
      leftBalance |= standing.balance->state != BehaviourPuppet::kBalanced;
    }
    ASSERT_GE(touches->count, 1);  // the bodies did meet
    EXPECT_EQ(leftBalance, c.knocks);
    if (c.knocks)
      EXPECT_GE(standing.falls, 1);
    else
      EXPECT_EQ(standing.falls, 0);
  }
}

}  // namespace
