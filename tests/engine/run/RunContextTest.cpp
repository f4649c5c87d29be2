#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/sdk/AdNetwork.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/random/Random.h"
#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::RunContext;
using engine::RunScope;
using engine::World;

TEST(RunContext, TwoRunsShareNoState) {
  RunContext a(7), b(7);
  a.trace().Capture();
  b.trace().Capture();
  a.trace().Record("only").Str("in", "a");
  // Same seed, same draws: b's source does not move when a draws.
  const uint32_t first = a.random().NextU32();
  EXPECT_EQ(b.random().NextU32(), first);
  a.prefs().SetInt("GAME_LEVELID", 5);
  EXPECT_EQ(b.prefs().GetInt("GAME_LEVELID", 1), 1);
  EXPECT_NE(&a.ads(), &b.ads());
  // The store writes to the trace of its own run.
  ASSERT_GE(a.trace().captured().size(), 2u);
  EXPECT_NE(a.trace().captured()[1].find("\"kind\":\"pref\""), std::string::npos);
  EXPECT_TRUE(b.trace().captured().empty());
}

TEST(RunContext, AScopeBindsItsRunToTheThreadAndRestoresTheOneBefore) {
  RunContext outer, inner;
  RunContext& threadOwn = RunContext::Current();
  {
    RunScope a(outer);
    EXPECT_EQ(&RunContext::Current(), &outer);
    {
      RunScope b(inner);
      EXPECT_EQ(&RunContext::Current(), &inner);
      // Another thread sees its own binding, not this one.
      RunContext* seen = nullptr;
      std::thread([&] { seen = &RunContext::Current(); }).join();
      EXPECT_NE(seen, &inner);
      EXPECT_NE(seen, &outer);
    }
    EXPECT_EQ(&RunContext::Current(), &outer);
  }
  EXPECT_EQ(&RunContext::Current(), &threadOwn);
}

TEST(RunContext, WorldsOfOneRunAndOfTwoRuns) {
  RunContext a, b;
  World first(a), second(a), other(b);
  EXPECT_EQ(a.world(), &first);  // the run's first world is its world
  EXPECT_EQ(b.world(), &other);
  second.MakeCurrent();
  EXPECT_EQ(a.world(), &second);
  EXPECT_EQ(&first.run(), &a);
  {
    RunScope bound(b);
    EXPECT_EQ(World::current(), &other);
  }
}

TEST(RunContext, LocalsAreMadeOncePerRunAndGoLatestFirst) {
  static std::string gone;
  struct First {
    ~First() { gone += "first "; }
    int n = 0;
  };
  struct Second {
    ~Second() { gone += "second "; }
  };
  gone.clear();
  {
    RunContext a, b;
    a.Local<First>().n = 3;
    a.Local<Second>();
    EXPECT_EQ(a.Local<First>().n, 3);
    EXPECT_EQ(b.Local<First>().n, 0);
    b.ClearLocals();
    EXPECT_EQ(gone, "first ");
    gone.clear();
  }
  EXPECT_EQ(gone, "second first ");
}

TEST(RunContext, ReferencesIntoAFinishedRunReadNoneAfterItsTableServesANewRun) {
  Ref<GameObject> stale;
  {
    RunContext old;
    World world(old);
    stale = world.CreateObject("old");
    ASSERT_TRUE(stale);
  }
  EXPECT_FALSE(stale);
  // New runs may take the finished run's table; the old reference still reads none.
  for (int i = 0; i < 4; ++i) {
    RunContext fresh;
    World world(fresh);
    Ref<GameObject> live = world.CreateObject("new");
    EXPECT_TRUE(live);
    EXPECT_FALSE(stale);
  }
}

TEST(RunContext, ObjectsOfTwoRunsLiveAndDieApart) {
  RunContext a, b;
  World wa(a), wb(b);
  Ref<GameObject> inA = wa.CreateObject("x");
  Ref<GameObject> inB = wb.CreateObject("x");
  // Both may sit in slot 1 of their own tables; each stays alive until its own world frees it.
  wa.DestroyImmediate(inA.get());
  EXPECT_FALSE(inA);
  EXPECT_TRUE(inB);
}

}  // namespace
