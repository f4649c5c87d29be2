#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/run/RunContext.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "game/services/Loom.h"

using Common::Loom;

namespace {

class LoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    world = std::make_unique<engine::World>();
    world->MakeCurrent();
  }
  void TearDown() override { world.reset(); }
  void Frame() { world->Step(engine::Time::kHeadlessDelta); }

  std::unique_ptr<engine::World> world;
};

TEST_F(LoomTest, MakesOnePersistentQueueObjectPerRun) {
  Loom* a = Loom::Current();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Loom::Current(), a);
  engine::GameObject* go = world->Find("Loom");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->persistent());
  EXPECT_EQ(go->GetComponent<Loom>(), a);
  int made = 0;
  for (engine::GameObject* root : world->roots()) made += root->name() == "Loom";
  EXPECT_EQ(made, 1);
}

TEST_F(LoomTest, ActionsRunInOrderOnTheNextFrameAndTheirOwnQueueingWaitsOneMore) {
  Loom::Initialize();
  std::vector<int> ran;
  Loom::QueueOnMainThread([&] {
    ran.push_back(1);
    Loom::QueueOnMainThread([&] { ran.push_back(3); });
  });
  Loom::QueueOnMainThread([&] { ran.push_back(2); });
  // A time this close to 0 is the immediate kind.
  Loom::QueueOnMainThread([&] { ran.push_back(4); }, 0.00005f);
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 4}));
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 3}));
}

TEST_F(LoomTest, DelayedActionsWaitForGameTimeAndStandStillAtTimeScaleZero) {
  Loom::Initialize();
  Frame();
  const double queuedAt = world->time().time;
  int ran = 0;
  double ranAt = -1;
  Loom::QueueOnMainThread(
      [&] {
        ++ran;
        ranAt = world->time().time;
      },
      0.5f);
  // Two equal items both run, in the frame they fall due.
  auto same = [&] { ++ran; };
  Loom::QueueOnMainThread(same, 0.5f);
  world->time().timeScale = 0.0f;
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(ran, 0);
  world->time().timeScale = 1.0f;
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_EQ(ran, 0) << "0.48 s of game time has passed";
  Frame();
  EXPECT_EQ(ran, 2);
  EXPECT_GE(ranAt - queuedAt, 0.5 - 1e-6);
  EXPECT_LT(ranAt - queuedAt, 0.5 + engine::Time::kHeadlessDelta);
}

TEST_F(LoomTest, ActionsAreDroppedBeforeTheQueueExistsAndAfterItIsDisabled) {
  // Outside a running game there is nothing to make the queue in.
  world.reset();
  ASSERT_EQ(engine::World::current(), nullptr);
  int ran = 0;
  Loom::QueueOnMainThread([&] { ++ran; });
  EXPECT_EQ(Loom::Current(), nullptr);

  world = std::make_unique<engine::World>();
  world->MakeCurrent();
  Loom* loom = Loom::Current();
  ASSERT_NE(loom, nullptr);
  Loom::QueueOnMainThread([&] { ++ran; });
  Loom::QueueOnMainThread([&] { ++ran; }, 0.1f);
  loom->SetEnabled(false);
  Loom::QueueOnMainThread([&] { ++ran; });
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(ran, 0);
  // Disabled for the rest of the run: no new queue is made.
  EXPECT_EQ(Loom::Current(), nullptr);
  loom->SetEnabled(true);
  EXPECT_EQ(Loom::Current(), nullptr);
}

TEST_F(LoomTest, AnotherThreadNeverMakesTheQueue) {
  Loom::Initialize();  // made once on the main thread, as the game does
  world.reset();
  world = std::make_unique<engine::World>();
  world->MakeCurrent();
  // A new run, and a late listener call from a library thread before the game made its queue.
  int ran = 0;
  std::thread late([&] { Loom::QueueOnMainThread([&] { ++ran; }); });
  late.join();
  EXPECT_EQ(world->Find("Loom"), nullptr);
  EXPECT_EQ(world->objectCount(), 0u);
  ASSERT_NE(Loom::Current(), nullptr) << "the main thread still makes it";
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(ran, 0) << "dropped, not kept for later";
}

TEST_F(LoomTest, AFailingActionDiscardsTheRestOfItsBatchAndDelayedItemsStayQueued) {
  Loom::Initialize();
  std::vector<int> ran;
  Loom::QueueOnMainThread([&] { ran.push_back(1); });
  Loom::QueueOnMainThread([] { throw std::runtime_error("broken"); });
  Loom::QueueOnMainThread([&] { ran.push_back(2); });
  Loom::QueueOnMainThread([&] { ran.push_back(9); }, 0.01f);
  Loom::QueueOnMainThread([&] { ran.push_back(8); }, -0.01f);  // already due
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1})) << "the failure ended the frame's update";
  Frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 9, 8}))
      << "2 was discarded; the delayed ones waited, in list order";
  EXPECT_TRUE(engine::Log::Contains("broken"));
}

// Eight threads queue at once while the main thread drains; every action runs exactly once,
// on the main thread, and each producer's actions keep their order. Run under ThreadSanitizer
// (HOTBONE_TSAN) this also shows the queue free of data races.
TEST_F(LoomTest, EightProducerThreadsHandOverEveryActionExactlyOnce) {
  Loom::Initialize();
  constexpr int kThreads = 8;
  constexpr int kEach = 2000;
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> offMain{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t, run = &engine::RunContext::Current()] {
      engine::RunScope bound(*run);  // the thread works for the test's run
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        if (i % 7 == 0) {
          Loom::QueueOnMainThread(
              [&, t, i] {
                if (std::this_thread::get_id() != mainId) ++offMain;
                seen[t].push_back(-i);
              },
              0.02f);
        } else {
          Loom::QueueOnMainThread([&, t, i] {
            if (std::this_thread::get_id() != mainId) ++offMain;
            seen[t].push_back(i);
          });
        }
      }
    });
  }
  go = true;
  for (int frames = 0; frames < 200; ++frames) Frame();
  for (std::thread& p : producers) p.join();
  for (int frames = 0; frames < 5; ++frames) Frame();
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> immediate;
    int delayed = 0;
    for (int v : seen[t]) {
      if (v > 0) immediate.push_back(v);
      if (v <= 0) ++delayed;
    }
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
    EXPECT_EQ(delayed, (kEach + 6) / 7);
    EXPECT_TRUE(std::is_sorted(immediate.begin(), immediate.end())) << "thread " << t;
  }
}

// Threads keep queueing while the game runs, goes and a new run starts, as a library's thread
// may at the end of a run: each action runs at most once, on the main thread, in its poster's
// order; none queued for the old run runs after it is gone (not in the new one either); and
// every action that never ran is let go.
TEST_F(LoomTest, ActionsQueuedWhileTheGameGoesRunOnceInOrderOrAreLetGoNeverLater) {
  Loom::Initialize();
  constexpr int kThreads = 4;
  const std::thread::id mainId = std::this_thread::get_id();
  // Counts the actions alive, queued or running: a copy made for the queue counts too.
  struct Token {
    std::atomic<int>* alive;
    explicit Token(std::atomic<int>* a) : alive(a) { ++*alive; }
    Token(const Token& o) : alive(o.alive) { ++*alive; }
    ~Token() { --*alive; }
  };
  std::atomic<int> alive{0};
  std::atomic<int> offMain{0};
  std::atomic<bool> stop{false};
  std::vector<std::vector<int>> ran(kThreads);
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t, run = &engine::RunContext::Current()] {
      engine::RunScope bound(*run);  // the thread works for the test's run
      for (int i = 0; !stop.load(); ++i) {
        auto action = [&, t, i, token = std::make_shared<Token>(&alive)] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          ran[t].push_back(i);
        };
        if (i % 5 == 0) {
          Loom::QueueOnMainThread(action, 0.01f);
        } else {
          Loom::QueueOnMainThread(action);
        }
        if (i % 64 == 0) std::this_thread::yield();
      }
    });
  }
  auto total = [&] {
    size_t n = 0;
    for (const auto& r : ran) n += r.size();
    return n;
  };
  // Until the producers are well under way (a frame takes far less than a thread's start).
  while (total() < 1000) Frame();
  for (int frames = 0; frames < 10; ++frames) Frame();
  const size_t ranInOldRun = total();
  world.reset();  // the run ends with actions still queued and more coming
  world = std::make_unique<engine::World>();
  world->MakeCurrent();
  for (int frames = 0; frames < 10; ++frames) Frame();
  EXPECT_EQ(total(), ranInOldRun) << "nothing runs once the old run is gone";
  Loom::Initialize();  // the new run's queue, made on the main thread
  while (total() < ranInOldRun + 1000) Frame();
  stop = true;
  for (std::thread& p : producers) p.join();
  for (int frames = 0; frames < 5; ++frames) Frame();

  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    // The 0.01 s delay keeps a delayed action behind its poster's later immediate ones, so
    // order is checked among each kind.
    std::vector<int> immediate, delayed;
    for (int v : ran[t]) (v % 5 == 0 ? delayed : immediate).push_back(v);
    EXPECT_TRUE(std::adjacent_find(immediate.begin(), immediate.end(), std::greater_equal<int>()) ==
                immediate.end())
        << "thread " << t << ": an immediate action ran twice or out of order";
    EXPECT_TRUE(std::adjacent_find(delayed.begin(), delayed.end(), std::greater_equal<int>()) ==
                delayed.end())
        << "thread " << t << ": a delayed action ran twice or out of order";
  }
  world.reset();
  EXPECT_EQ(alive.load(), 0) << "an action that never ran was kept";
}

TEST_F(LoomTest, RunAsyncRunsOnWorkersWithinTheLimitAndSwallowsFailures) {
  std::atomic<int> done{0};
  std::atomic<int> peak{0};
  std::atomic<int> running{0};
  const std::thread::id mainId = std::this_thread::get_id();
  std::atomic<int> onMain{0};
  for (int i = 0; i < 40; ++i) {
    Loom::RunAsync([&, i] {
      const int now = ++running;
      int p = peak.load();
      while (now > p && !peak.compare_exchange_weak(p, now)) {
      }
      if (std::this_thread::get_id() == mainId) ++onMain;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --running;
      ++done;
      if (i % 5 == 0) throw std::runtime_error("worker failure");
    });
  }
  while (Loom::numThreads.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(done.load(), 40);
  EXPECT_EQ(onMain.load(), 0);
  EXPECT_LE(peak.load(), Loom::maxThreads);
}

}  // namespace
