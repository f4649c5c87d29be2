// A figure knocked over by a push, with the humanoid controller's clips driving its pose the
// way a player plays them: "fall" on losing balance, a get-up clip on each get-up notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

const bool kAssetsRootSet = setenv("HOTBONE_SOURCE_DIR", HOTBONE_SOURCE_DIR, 0) == 0;

// Runs the body forward by writing its position, only while the puppet is balanced.
struct Runner : Component {
  BehaviourPuppet* balance = nullptr;
  float speed = 0.0f;  // [Units: m/s]
  void FixedUpdate() override {
    if (speed > 0.0f && balance->state == BehaviourPuppet::kBalanced) {
      transform()->SetPosition(transform()->position() +
                               transform()->forward() * (speed * world()->time().fixedDeltaTime));
    }
  }
};

struct Figure {
  World world;
  AnimationSystem animation{world};
  PuppetSystem puppets{world};
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  Animator* animator = nullptr;
  PuppetMaster* puppet = nullptr;
  BehaviourPuppet* balance = nullptr;
  std::string current;  // trigger fired last, never fired twice in a row
  std::vector<std::string> notes;

  Figure() {
    root = world.CreateObject("player");
    root->transform()->SetPosition({1, 0, -2});
    body = world.CreateObject("body");
    body->transform()->SetParent(root->transform());
    body->transform()->SetLocalPosition({0, 0, 0});
    body->transform()->SetEulerAngles({0, 30, 0});
    animator = body->AddComponent<Animator>();
    animator->controller = "Animator/Humanoid";
    puppet = root->AddComponent<PuppetMaster>();
    balance = root->AddComponent<BehaviourPuppet>();
    balance->knockOutDistance = 0.1f;  // what a player carries once it has got up
    balance->onLoseBalance = [this] {
      notes.push_back("fall");
      balance->knockOutDistance = 10.0f;
      Trigger("fall");
    };
    balance->onGetUpProne = [this] {
      notes.push_back("prone");
      Trigger("getupprone");
    };
    balance->onGetUpSupine = [this] {
      notes.push_back("supine");
      Trigger("getupsupine");
    };
    Runner* runner = body->AddComponent<Runner>();
    runner->balance = balance;
  }
  void Trigger(const std::string& name) {
    if (name == current) return;
    if (!current.empty()) animator->ResetTrigger(current);
    animator->SetTrigger(name);
    current = name;
  }
  void Run(float speed) {
    body->GetComponent<Runner>()->speed = speed;
    Trigger(speed > 0.0f ? "run" : "idle");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  Vec3 Part(std::string_view name) const { return puppet->partPosition(puppet->partIndex(name)); }
  float Highest() const {
    float y = -1e9f;
    for (int i = 0; i < puppet->partCount(); ++i) y = std::max(y, puppet->partPosition(i).y);
    return y;
  }
  // Up component of the chest's facing, from the shoulders and the head: below 0 face down.
  float ChestUp() const {
    Vec3 across = Part("rightUpperArm") - Part("leftUpperArm");
    return Vec3::Cross(across, Part("head") - Part("hips")).y;
  }
};

// Pushed on the upper body along its facing (or against it), from standing or running, the
// figure falls the way it was pushed, lies on that side and gets up from that side.
TEST(PuppetFall, FallsLiesAndGetsUpTheWayItWasPushed) {
  struct Row {
    float push;   // on the spine and on the head, along the body's forward [Units: N s]
    float speed;  // run speed before the push [Units: m/s]
  };
  std::vector<Row> rows;
  for (float speed : {0.0f, 8.0f}) {
    for (float push : {30.0f, 60.0f, 150.0f, -30.0f, -60.0f, -150.0f})
      rows.push_back({push, speed});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "push " << row.push << " N s, speed " << row.speed);
    Figure f;
    f.Run(row.speed);
    f.Frames(45);
    ASSERT_EQ(f.balance->state, BehaviourPuppet::kBalanced);
    ASSERT_TRUE(f.notes.empty());
    ASSERT_EQ(f.animator->currentState(), row.speed > 0.0f ? "run" : "idle");
    Vec3 forward = f.body->transform()->forward();
    f.puppet->Bump("spine", forward * row.push);
    f.puppet->Bump("head", forward * row.push);
    f.Frames(3);
    ASSERT_EQ(f.notes, std::vector<std::string>{"fall"});
    EXPECT_EQ(f.balance->state, BehaviourPuppet::kUnpinned);
    EXPECT_EQ(f.animator->currentState(), "fall");

    // Down on the ground, head to the side it was pushed to, facing the ground or the sky.
    bool forwards = row.push > 0.0f;
    int frames = 0;
    while (f.notes.size() == 1 && frames < 600) {
      f.Frames(1);
      ++frames;
    }
    ASSERT_EQ(f.notes.size(), 2u) << "never got up";
    EXPECT_LT(f.Highest(), 0.6f);
    float headAhead = Vec3::Dot(f.Part("head") - f.Part("hips"), forward);
    EXPECT_EQ(headAhead > 0.0f, forwards) << "head ahead of the hips by " << headAhead;
    EXPECT_EQ(f.ChestUp() < 0.0f, forwards) << "chest up " << f.ChestUp();
    EXPECT_EQ(f.notes[1], forwards ? "prone" : "supine");

    f.Frames(240);
    EXPECT_EQ(f.balance->state, BehaviourPuppet::kBalanced);
    EXPECT_GT(f.Highest(), 1.4f);  // standing again
  }
}

// Falling, lying and getting up, clips and all, run without allocating once warmed up.
TEST(PuppetFall, AFallAndGetUpAllocateNothing) {
  Figure f;
  f.notes.reserve(8);
  f.Run(8.0f);
  f.Frames(45);
  Vec3 forward = f.body->transform()->forward();
  long before = hbtest::AllocationCount();
  f.puppet->Bump("spine", forward * 60.0f);
  f.puppet->Bump("head", forward * 60.0f);
  f.Frames(400);
  long allocations = hbtest::AllocationCount() - before;
  ASSERT_EQ(f.notes, (std::vector<std::string>{"fall", "prone"}));  // the whole cycle ran
  EXPECT_EQ(f.balance->state, BehaviourPuppet::kBalanced);
  EXPECT_EQ(allocations, 0);
}

// The pose comes from the first active animator on the figure or below it, whichever that is
// this frame: switching bodies, destroying one or adding one in front is followed at once.
TEST(PuppetFall, ReadsWhicheverAnimatorIsFirstThisFrame) {
  World world;
  AnimationSystem animation{world};
  PuppetSystem puppets{world};
  GameObject* root = world.CreateObject("player");
  PuppetMaster* puppet = root->AddComponent<PuppetMaster>();
  puppet->mode = PuppetMaster::kModeKinematic;  // parts sit on their animated joints
  auto body = [&](const char* name, float x) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetParent(root->transform());
    go->transform()->SetLocalPosition({x, 0, 0});
    go->AddComponent<Animator>()->controller = "Animator/Humanoid";
    return go;
  };
  GameObject* a = body("a", 0.0f);
  GameObject* b = body("b", 5.0f);
  b->SetActive(false);
  auto hipsX = [&] {
    world.Step(1.0f / 60.0f);
    return puppet->partPosition(puppet->partIndex("hips")).x;
  };
  EXPECT_NEAR(hipsX(), 0.0f, 0.5f);
  EXPECT_NEAR(hipsX(), 0.0f, 0.5f);
  a->SetActive(false);
  b->SetActive(true);
  EXPECT_NEAR(hipsX(), 5.0f, 0.5f);
  world.Destroy(b);
  a->SetActive(true);
  EXPECT_NEAR(hipsX(), 0.0f, 0.5f);
  GameObject* c = body("c", -5.0f);
  EXPECT_NEAR(hipsX(), 0.0f, 0.5f);  // behind a in child order
  c->transform()->SetAsFirstSibling();
  EXPECT_NEAR(hipsX(), -5.0f, 0.5f);
}

}  // namespace
