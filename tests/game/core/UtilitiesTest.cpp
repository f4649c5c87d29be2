#include <gtest/gtest.h>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/FloatExtensions.h"
#include "game/core/TransformExtensions.h"
#include "game/core/UpdateManager.h"

TEST(FormatMoney, GroupsDigitsFromTheRight) {
  struct Case {
    int n;
    const char* out;
  } cases[] = {{0, "0"},
               {-123, "-123"},
               {999, "999"},
               {1000, "1,000"},
               {-100, "-100"},
               {1234, "1,234"},
               {-1234567, "-1,234,567"},
               {2099999999, "2,099,999,999"},
               {2100000000, "2100000000"},
               {-2100000000, "-2100000000"},
               {-2099999999, "-2,099,999,999"}};
  for (const auto& c : cases) EXPECT_EQ(FloatExtensions::FormatMoney(c.n), c.out) << c.n;
  EXPECT_EQ(FloatExtensions::FormatMoney(123456, 2), "12,34,56");
  EXPECT_EQ(FloatExtensions::FormatMoney(-12345, 1), "-1,2,3,4,5");
  EXPECT_EQ(FloatExtensions::FormatMoney(12345, 0), "12345");
}

TEST(GetChildByName, SearchesEachNodesChildrenBeforeItsGrandchildren) {
  engine::World world;
  auto make = [&](const char* name, engine::GameObject* parent) {
    return world.CreateObject(name, parent ? parent->transform() : nullptr);
  };
  engine::GameObject* root = make("root", nullptr);
  engine::GameObject* first = make("first", root);
  engine::GameObject* deep = make("x", make("mid", first));
  engine::GameObject* second = make("second", root);
  engine::GameObject* shallowInSecond = make("y", second);
  engine::GameObject* yInFirst = make("y", make("mid2", make("mid1", first)));
  engine::GameObject* direct = make("x", root);
  direct->SetActive(false);

  auto find = [&](const char* n) {
    engine::Transform* t = TransformExtensions::GetChildByName(root->transform(), n);
    return t ? t->gameObject() : nullptr;
  };
  EXPECT_EQ(find("x"), direct);  // a direct child wins over a grandchild, inactive or not
  // The whole first subtree is searched before the second, even if deeper.
  EXPECT_EQ(find("y"), yInFirst);
  EXPECT_EQ(find("root"), nullptr);  // the root itself never matches
  EXPECT_EQ(find("nothing"), nullptr);
  (void)deep;
  (void)shallowInSecond;
}

TEST(Delay, FiresOnceInScaledGameTimeAndDiesWithItsOwner) {
  engine::World world;
  engine::RoutineScheduler scheduler(world);
  engine::GameObject* host = world.CreateObject("host");
  auto* owner = host->AddComponent<UpdateManager>();
  int fired = 0;
  BehaviourExtensions::Delay(owner, 2.0f, [&] { ++fired; });
  for (int i = 0; i < 60; ++i) world.Step();  // 1 s
  world.time().timeScale = 0.0f;
  for (int i = 0; i < 600; ++i) world.Step();  // 10 s of wall time, no game time
  EXPECT_EQ(fired, 0);
  world.time().timeScale = 1.0f;
  for (int i = 0; i < 59; ++i) world.Step();
  EXPECT_EQ(fired, 0);
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 120; ++i) world.Step();
  EXPECT_EQ(fired, 1);

  auto handle = BehaviourExtensions::Delay(owner, 0.0f, [&] { ++fired; });
  BehaviourExtensions::Cancel(owner, handle);
  BehaviourExtensions::Cancel(owner, handle);  // twice is harmless
  BehaviourExtensions::Delay(owner, 0.5f, [&] { ++fired; });
  world.Destroy(host);
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(fired, 1);
}

// Delay and the routine it is made of wait alike, and a wait that ends on a frame boundary
// ends on that frame, whatever rounding the summed frame deltas carry.
TEST(Delay, DelayAndDelayRoutineFireOnTheSameFrame) {
  struct Case {
    float seconds;
    float frame;
    int expected;  // frames after the starting one
  } cases[] = {{2.0f, 0.02f, 100},        {2.0f, 1.0f / 60.0f, 120}, {1.5f, 0.02f, 75},
               {0.75f, 1.0f / 60.0f, 45}, {1.4f, 0.02f, 70},         {0.05f, 0.02f, 3},
               {0.0f, 0.02f, 1}};
  for (const Case& c : cases) {
    engine::World world;
    engine::RoutineScheduler scheduler(world);
    auto* owner = world.CreateObject("host")->AddComponent<UpdateManager>();
    int byDelay = 0, byRoutine = 0;
    int frames = 0;
    BehaviourExtensions::Delay(owner, c.seconds, [&] { byDelay = frames; });
    scheduler.Start(owner,
                    BehaviourExtensions::DelayRoutine(c.seconds, [&] { byRoutine = frames; }));
    while (frames < c.expected + 5) {
      ++frames;
      world.Step(c.frame);
    }
    EXPECT_EQ(byDelay, c.expected) << c.seconds << " s in frames of " << c.frame;
    EXPECT_EQ(byRoutine, c.expected) << c.seconds << " s in frames of " << c.frame;
  }
}

TEST(Delay, DelayRoutineWaitsThenRunsOnce) {
  int ran = 0;
  auto step = BehaviourExtensions::DelayRoutine(0.05f, [&] { ++ran; });
  EXPECT_FALSE(step(0.02f));
  EXPECT_FALSE(step(0.02f));
  EXPECT_TRUE(step(0.02f));
  EXPECT_EQ(ran, 1);
}
