/*
 * Checks small game helpers: money formatting, child lookup by name, UpdateManager dispatch, and
 * delayed actions. Formatting and lookup are plain calls, while dispatch and Delay advance by
 * stepping a world, for Delay with a RoutineScheduler built on it. DelayRoutine needs neither, as
 * the test feeds it time by hand.
 */
#include <gtest/gtest.h>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/FloatExtensions.h"
#include "game/core/TransformExtensions.h"
#include "game/core/UpdateManager.h"

TEST(FormatMoney, GroupsDigitsFromTheRight) {
  // The sign must not count as a digit, or -123 would come out as "-,123". Grouping applies up to
  // 2,099,999,999 on either side of zero; at 2,100,000,000 the digits come back plain.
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
  // The second argument is the group size, three when left out; a size of 0 turns grouping off.
  EXPECT_EQ(FloatExtensions::FormatMoney(123456, 2), "12,34,56");
  EXPECT_EQ(FloatExtensions::FormatMoney(-12345, 1), "-1,2,3,4,5");
  EXPECT_EQ(FloatExtensions::FormatMoney(12345, 0), "12345");
}

TEST(GetChildByName, SearchesEachNodesChildrenBeforeItsGrandchildren) {
  engine::World world;
  auto make = [&](const char* name, engine::GameObject* parent) {
    return world.CreateObject(name, parent ? parent->transform() : nullptr);
  };
  // Under root stand first, second and, added last, x. Inside first are mid/x and mid1/mid2/y;
  // inside second is y. Plain depth-first search would return mid/x before root's own x, and
  // breadth-first search would return the y in second before the deeper one, so the two lookups
  // rule out both orders.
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

TEST(UpdateManager, DrivesRegisteredBehavioursInOrderAndSkipsDestroyedOnes) {
  engine::World world;
  std::vector<std::string> calls;
  struct B : BaseBehaviour {
    std::vector<std::string>* calls = nullptr;
    const char* name = "";
    void onUpdate() override { calls->push_back(std::string(name) + ".u"); }
    void onFixedUpdate() override { calls->push_back(std::string(name) + ".f"); }
    void onLateUpdate() override { calls->push_back(std::string(name) + ".l"); }
  };
  auto* mgr = world.CreateObject("mgr")->AddComponent<UpdateManager>();
  engine::GameObject* host = world.CreateObject("host");
  B* a = host->AddComponent<B>();
  a->calls = &calls;
  a->name = "a";
  B* b = world.CreateObject("b")->AddComponent<B>();
  b->calls = &calls;
  b->name = "b";
  mgr->AddBehaviour(a);
  mgr->AddBehaviour(b);
  mgr->AddBehaviour(a);
  world.Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.f", "b.f", "a.f", "a.u", "b.u", "a.u", "a.l", "b.l",
                                             "a.l"}));
  // Leaves [b, a]. With b destroyed as well, one registration of a remains, and the zero-length
  // step runs no fixed pass, hence two calls.
  mgr->RemoveBehaviour(a);
  world.DestroyImmediate(b->gameObject());
  calls.clear();
  world.Step(0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.u", "a.l"}));
}

TEST(Delay, FiresOnceInScaledGameTimeAndDiesWithItsOwner) {
  engine::World world;
  // Declared after world, so it is destroyed before the world it refers to.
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
  // Together with the first 60 this makes 119 frames of game time, just short of 2 s. The three
  // frames after it cross the mark with some room for rounding.
  for (int i = 0; i < 59; ++i) world.Step();
  EXPECT_EQ(fired, 0);
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 120; ++i) world.Step();
  EXPECT_EQ(fired, 1);

  auto handle = BehaviourExtensions::Delay(owner, 0.0f, [&] { ++fired; });
  // Cancelled before any step. Even a delay of 0 has not run its action by then, as the final
  // count of 1 confirms.
  BehaviourExtensions::Cancel(owner, handle);
  BehaviourExtensions::Cancel(owner, handle);  // twice is harmless
  BehaviourExtensions::Delay(owner, 0.5f, [&] { ++fired; });
  // The owner goes at the end of the next frame, well before the half second is up; the 60 frames
  // that follow would be enough for a surviving delay to fire.
  world.Destroy(host);
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(fired, 1);
}

TEST(Delay, DelayRoutineWaitsThenRunsOnce) {
  int ran = 0;
  auto step = BehaviourExtensions::DelayRoutine(0.05f, [&] { ++ran; });
  // Each call adds its time and returns whether the routine is done: 0.02 and 0.04 fall short of
  // 0.05, and 0.06 passes it and runs the action.
  EXPECT_FALSE(step(0.02f));
  EXPECT_FALSE(step(0.02f));
  EXPECT_TRUE(step(0.02f));
  EXPECT_EQ(ran, 1);
}
