/*
 * Checks in which frame each step of a routine runs, by starting RoutineSteps chains on a
 * scheduler, stepping its world frame by frame and comparing the frame numbers that the actions
 * recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/routine/RoutineScheduler.h"

using namespace engine;

namespace {

class RoutineStepsTest : public ::testing::Test {
 protected:
  RoutineStepsTest() { owner = world.CreateObject("o")->AddComponent<Component>(); }
  int64_t frame() const { return world.time().frameCount; }
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  World world;
  RoutineScheduler routines{world};
  Component* owner;
};

// Waits count from when they are reached, so back-to-back waits do not share frames.
TEST_F(RoutineStepsTest, WaitsThenActionsInOrder) {
  std::vector<int64_t> at;
  routines.Start(owner, RoutineSteps()
                            .Wait(0.5f)
                            .Then([&] { at.push_back(frame()); })
                            .Wait(0.0f)
                            .Then([&] { at.push_back(frame()); })
                            .Wait(1.0f)
                            .Then([&] { at.push_back(frame()); }));
  // At 60 frames a second 0.5 s ends in frame 30, the zero wait still costs one frame (31), and 1
  // s adds 60 more (91).
  StepFrames(200);
  EXPECT_EQ(at, (std::vector<int64_t>{30, 31, 91}));
  EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(RoutineStepsTest, LoopRepeatsAndALoopWithoutWaitsRunsOncePerFrame) {
  std::vector<int64_t> blink;
  int spins = 0;
  // 0.2 s is 12 frames, and each pass counts from the end of the one before: 12, 24, 36.
  routines.Start(owner, RoutineSteps().Wait(0.2f).Then([&] { blink.push_back(frame()); }).Loop());
  routines.Start(owner, RoutineSteps().Then([&] { ++spins; }).Loop());
  StepFrames(36);
  EXPECT_EQ(blink, (std::vector<int64_t>{12, 24, 36}));
  EXPECT_EQ(spins, 36);
  EXPECT_EQ(routines.runningCount(), 2u);
}

TEST_F(RoutineStepsTest, WaitUntilTestsEachFrame) {
  bool open = false;
  int64_t passed = 0;
  routines.Start(owner,
                 RoutineSteps().WaitUntil([&] { return open; }).Then([&] { passed = frame(); }));
  StepFrames(5);
  EXPECT_EQ(passed, 0);
  // Set between frames 5 and 6, so frame 6 is the first whose test sees it.
  open = true;
  StepFrames(1);
  EXPECT_EQ(passed, 6);
}

}  // namespace
