/*
 * Tests that RoutineScheduler runs delays and per-frame routines in the right frame, in the right
 * order and no longer than their owner allows. world.Step drives the tests: a frame updates
 * components first and routines after them, and advances time by 1/60 s times the time scale. A
 * per-frame routine returns true when it is done and false to be called again. To act in the
 * middle of a frame, a test puts a function into Owner::onUpdate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"

using namespace engine;

namespace {

// Runs whatever it is handed during its next Update, i.e. inside a frame, before routines.
class Owner : public Component {
 public:
  // The member is cleared before the call, so the function runs once and may itself set a new
  // onUpdate. The explicit null is needed because a moved-from std::function has an unspecified
  // value.
  void Update() override {
    if (onUpdate) {
      auto fn = std::move(onUpdate);
      onUpdate = nullptr;
      fn();
    }
  }
  std::function<void()> onUpdate;
};

class RoutineTest : public ::testing::Test {
 protected:
  Owner* MakeOwner(const char* name = "owner") {
    return world.CreateObject(name)->AddComponent<Owner>();
  }
  int64_t frame() const { return world.time().frameCount; }
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  // Declared before the scheduler, which is built on it: members are destroyed in reverse order,
  // so the world outlives the scheduler.
  World world;
  RoutineScheduler routines{world};
};

TEST_F(RoutineTest, IsTheWorldsService) {
  EXPECT_EQ(world.GetService<RoutineScheduler>(), &routines);
}

// Delays run in scaled time, measured from the frame that started them.
TEST_F(RoutineTest, DelayFiresOnceAfterScaledTime) {
  struct Case {
    float seconds;
    float scale;
    int frozenFrames;  // frames at time scale 0 right after the start
    int64_t expected;  // frames after the starting frame
  };
  // At 1/60 s a frame, 2 s take 120 frames; at scale 2 a frame counts double and 60 suffice. With
  // 100 frozen frames the delay fires 220 frames after its start, as the final check adds them
  // back.
  const Case cases[] = {
      {2.0f, 1.0f, 0, 120},
      {2.0f, 1.0f, 100, 120},  // the frozen frames do not count
      {2.0f, 2.0f, 0, 60},
      {0.5f, 1.0f, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.seconds << " s at scale " << c.scale << ", frozen " << c.frozenFrames);
    Owner* owner = MakeOwner();
    world.Step();  // let it start
    std::vector<int64_t> fired;
    int64_t started = 0;
    owner->onUpdate = [&] {
      started = frame();
      routines.Delay(owner, c.seconds, [&] { fired.push_back(frame()); });
    };
    world.Step();
    world.time().timeScale = 0.0f;
    StepFrames(c.frozenFrames);
    world.time().timeScale = c.scale;
    // Stops one frame short of the due one. Of the 50 that follow, the first must fire and the
    // rest show that the delay does not repeat.
    StepFrames(static_cast<int>(c.expected) - 1);
    EXPECT_TRUE(fired.empty()) << "fired a frame early";
    StepFrames(50);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0] - started, c.expected + c.frozenFrames);
    world.time().timeScale = 1.0f;
    world.DestroyImmediate(owner->gameObject());
  }
}

// A delay of 0 means the next frame, not now. The same holds for one started by a running routine,
// so outer and inner land a frame apart.
TEST_F(RoutineTest, NeverFiresInTheStartingFrameNorFromInsideARoutine) {
  Owner* owner = MakeOwner();
  world.Step();
  std::vector<std::string> log;
  owner->onUpdate = [&] {
    routines.Delay(owner, 0.0f, [&] {
      log.push_back("outer@" + std::to_string(frame()));
      routines.Delay(owner, 0.0f, [&] { log.push_back("inner@" + std::to_string(frame())); });
    });
  };
  world.Step();  // frame 2: started here, must not run here
  EXPECT_TRUE(log.empty());
  StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"outer@3", "inner@4"}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesAPendingDelay) {
  Owner* owner = MakeOwner();
  int runs = 0;
  routines.Delay(owner, 0.1f, [&] { ++runs; });
  world.time().timeScale = 0.0f;
  // Ten seconds' worth of frames at normal speed, far beyond the 0.1 s delay; afterwards six
  // frames of 1/60 s complete it.
  StepFrames(600);
  EXPECT_EQ(runs, 0);
  world.time().timeScale = 1.0f;
  StepFrames(6);
  EXPECT_EQ(runs, 1);
}

TEST_F(RoutineTest, CancelByHandle) {
  Owner* owner = MakeOwner();
  int cancelled = 0, fired = 0, later = 0;
  RoutineHandle a = routines.Delay(owner, 0.1f, [&] { ++cancelled; });
  RoutineHandle b = routines.Delay(owner, 0.0f, [&] { ++fired; });
  EXPECT_TRUE(routines.IsRunning(a));
  routines.Cancel(a);
  routines.Cancel(a);  // twice: harmless
  EXPECT_FALSE(routines.IsRunning(a));
  StepFrames(2);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(routines.IsRunning(b));

  // The freed slots get reused; stale handles must not reach the newcomers.
  RoutineHandle c = routines.Delay(owner, 0.1f, [&] { ++later; });
  RoutineHandle d = routines.Delay(owner, 0.1f, [&] { ++later; });
  routines.Cancel(a);
  routines.Cancel(b);  // after it fired
  routines.Cancel(RoutineHandle{});
  EXPECT_TRUE(routines.IsRunning(c));
  EXPECT_TRUE(routines.IsRunning(d));
  StepFrames(10);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(later, 2);
  EXPECT_EQ(routines.runningCount(), 0u);
}

// Left alone, a1 would come due within the ten steps and a2 would log in each of them, so both
// kinds of routine are covered.
TEST_F(RoutineTest, CancelAllStopsOnlyThatOwner) {
  Owner* a = MakeOwner("a");
  Owner* b = MakeOwner("b");
  std::vector<std::string> log;
  routines.Delay(a, 0.1f, [&] { log.push_back("a1"); });
  routines.Start(a, [&](float) {
    log.push_back("a2");
    return false;
  });
  routines.Delay(b, 0.1f, [&] { log.push_back("b"); });
  routines.CancelAll(a);
  StepFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// Stop rules that come from the owner's life, including a Destroy earlier in the same frame.
TEST_F(RoutineTest, OwnerGoneMeansNeverRuns) {
  struct Case {
    const char* name;
    std::function<void(World&, Owner*)> end;
  };
  const Case cases[] = {
      {"destroy", [](World& w, Owner* o) { w.Destroy(o->gameObject()); }},
      {"destroy component", [](World& w, Owner* o) { w.Destroy(o); }},
      {"deactivate then reactivate",
       [](World&, Owner* o) {
         o->gameObject()->SetActive(false);
         o->gameObject()->SetActive(true);
       }},
      {"deactivate parent",
       [](World&, Owner* o) { o->transform()->parent()->gameObject()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = world.CreateObject("parent");
    auto* owner = world.CreateObject("child", parent->transform())->AddComponent<Owner>();
    Owner* killer = MakeOwner("killer");  // updates after `owner`, before routines
    int runs = 0;
    // Both are due in the first step, and the killer's update ends the owner just before they
    // would run. Reactivating the object must not bring them back.
    routines.Delay(owner, 0.0f, [&] { ++runs; });
    routines.Start(owner, [&](float) {
      ++runs;
      return false;
    });
    killer->onUpdate = [&] { c.end(world, owner); };
    StepFrames(5);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(routines.runningCount(), 0u);
    world.DestroyImmediate(parent);
    world.DestroyImmediate(killer->gameObject());
  }
}

// A refused start gives an invalid handle and leaves nothing pending: activating the owner
// afterwards must not run it.
TEST_F(RoutineTest, InactiveOwnerStartsNothing) {
  Owner* owner = MakeOwner();
  owner->gameObject()->SetActive(false);
  int runs = 0;
  EXPECT_FALSE(routines.Delay(owner, 0.0f, [&] { ++runs; }).valid());
  owner->gameObject()->SetActive(true);
  StepFrames(2);
  EXPECT_EQ(runs, 0);
}

TEST_F(RoutineTest, ResumesInStartOrder) {
  Owner* owner = MakeOwner();
  std::string order;
  // Cancelling the first frees slot 0, which the third reuses: slot order is not start order.
  RoutineHandle first = routines.Delay(owner, 0.1f, [&] { order += "x"; });
  routines.Delay(owner, 0.1f, [&] { order += "b"; });
  routines.Cancel(first);
  routines.Start(owner, [&](float) {
    order += "c";
    return true;
  });
  // A null owner is allowed; the routine still runs when due.
  routines.Delay(nullptr, 0.05f, [&] { order += "d"; });
  routines.Delay(owner, 0.0f, [&] { order += "e"; });
  // c and e run in the first frame, in start order. d follows after 3 frames (0.05 s) and b after
  // 6 (0.1 s), which gives cedb.
  world.Step();
  EXPECT_EQ(order, "ce");
  StepFrames(10);
  EXPECT_EQ(order, "cedb");
}

TEST_F(RoutineTest, GeneralRoutineRunsEachFrameUntilDone) {
  Owner* owner = MakeOwner();
  std::vector<float> deltas;
  RoutineHandle h = routines.Start(owner, [&](float dt) {
    deltas.push_back(dt);
    return deltas.size() == 3;
  });
  world.time().timeScale = 0.5f;
  StepFrames(6);
  ASSERT_EQ(deltas.size(), 3u);
  EXPECT_FLOAT_EQ(deltas[0], 0.5f / 60.0f);  // scaled delta
  EXPECT_FALSE(routines.IsRunning(h));
}

TEST_F(RoutineTest, RoutineMayCancelItselfOrStartOthers) {
  Owner* owner = MakeOwner();
  int selfRuns = 0, spawned = 0;
  // Declared ahead of Start because the lambda reads it by reference; it is assigned by the time
  // the first step runs the routine.
  RoutineHandle self;
  self = routines.Start(owner, [&](float) {
    ++selfRuns;
    // Cancelling wins over the false returned below, which would otherwise ask for another call.
    // The body still runs on to its end.
    routines.Cancel(self);
    // Enough starts to grow the slot table while this routine runs.
    for (int i = 0; i < 64; ++i) routines.Delay(owner, 0.0f, [&] { ++spawned; });
    return false;
  });
  StepFrames(1);
  EXPECT_EQ(spawned, 0);
  StepFrames(3);
  EXPECT_EQ(selfRuns, 1);
  EXPECT_EQ(spawned, 64);
}

}  // namespace
