#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/desktop/EventThread.h"

using namespace engine;

namespace {

// Several threads post while another waits for the events so far, and the delivery thread
// goes with events still queued, as a stand-in's does at the end of a run: every event runs
// once, on the delivery thread, in its poster's order; a drain returns only once what was
// posted before it has run; and nothing posted is lost when the thread goes.
TEST(EventThreadTest, PostsFromManyThreadsRunOnceInOrderAndDrainWaitsForThem) {
  constexpr int kPosters = 4;
  constexpr int kEach = 3000;
  std::vector<std::vector<int>> ran(kPosters);  // delivery thread only
  std::atomic<int> onPoster{0};
  std::atomic<int> drainedEarly{0};
  std::atomic<int> total{0};
  auto events = std::make_unique<EventThread>();
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      const std::thread::id self = std::this_thread::get_id();
      for (int i = 0; i < kEach; ++i) {
        events->Post([&, p, i, self] {
          if (std::this_thread::get_id() == self) ++onPoster;
          ran[p].push_back(i);
          ++total;
        });
        if (i % 500 == 0) {
          // Everything this poster handed over so far has run once Drain returns.
          std::atomic<bool> mine{false};
          events->Post([&] { mine = true; });
          events->Drain();
          if (!mine.load()) ++drainedEarly;
        }
      }
    });
  }
  for (std::thread& t : posters) t.join();
  events.reset();  // joins after what is still queued
  EXPECT_EQ(total.load(), kPosters * kEach);
  EXPECT_EQ(onPoster.load(), 0);
  EXPECT_EQ(drainedEarly.load(), 0);
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(ran[p].size(), static_cast<size_t>(kEach)) << "poster " << p;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(ran[p][i], i) << "poster " << p;
  }
}

// Stepped, nothing runs between drains however long one waits, and a drain runs on the
// delivery thread every event posted before it, those events post included; turning stepping
// off, or the thread going, runs what still waits.
TEST(EventThreadTest, SteppedEventsRunOnlyInsideADrainAndStillOnTheirThread) {
  auto events = std::make_unique<EventThread>();
  events->SetStepped(true);
  std::atomic<int> ran{0};
  std::atomic<int> onCaller{0};
  const std::thread::id caller = std::this_thread::get_id();
  auto count = [&] {
    if (std::this_thread::get_id() == caller) ++onCaller;
    ++ran;
  };
  events->Post(count);
  events->Post([&, count] { events->Post(count); });  // posts from the delivery thread
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ran.load(), 0) << "ran before the drain";
  events->Drain();
  EXPECT_EQ(ran.load(), 2);
  events->Post(count);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ran.load(), 2);
  events->SetStepped(false);
  events->Post(count);
  events->Drain();
  EXPECT_EQ(ran.load(), 4);
  events->SetStepped(true);
  events->Post(count);
  events.reset();  // joins after what is still queued
  EXPECT_EQ(ran.load(), 5);
  EXPECT_EQ(onCaller.load(), 0);
}

}  // namespace
