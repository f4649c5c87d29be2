/*
 * Replays scripted pointer events through the input system and checks what a game reads in each
 * frame: press, release, held state and position. Events are filed under a frame number, and the
 * first world step is frame 1. The source is set and the system attached before any step; from
 * then on world.Step() alone drives the input. The last tests take the screen lookup and the
 * script's ordering by themselves.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedPointerSource.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct Frame {
  bool down, up, held;
  Vec2 position;
};

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input.SetSource(&script);
    input.Attach(world);
  }
  Frame Step() {
    world.Step();
    return {input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), input.GetMouseButton(0),
            input.mousePosition()};
  }
  // Members are destroyed in reverse order, so the input system goes before the script and the
  // world it was given.
  World world;
  ScriptedPointerSource script;
  InputSystem input;
};

TEST_F(InputSystemTest, PressAndReleaseWithinOneFrameAreBothSeen) {
  script.Down(2, {10, 20}).Up(2, {30, 40});
  Frame f1 = Step();
  EXPECT_FALSE(f1.down || f1.up || f1.held);
  Frame f2 = Step();
  EXPECT_TRUE(f2.down);
  EXPECT_TRUE(f2.up);
  // Held tells the state after the frame's last event, while down and up tell what happened during
  // it; so both can be true with the button free.
  EXPECT_FALSE(f2.held);
  EXPECT_EQ(f2.position, (Vec2{30, 40}));
  ASSERT_EQ(input.frameEvents().size(), 2u);
  EXPECT_EQ(input.frameEvents()[0].phase, PointerPhase::Down);
  Frame f3 = Step();
  EXPECT_FALSE(f3.down || f3.up || f3.held);
  EXPECT_TRUE(input.frameEvents().empty());
  EXPECT_EQ(world.GetService<InputSystem>(), &input);
}

TEST_F(InputSystemTest, HeldAcrossFramesWithMovesThenReleased) {
  // Events added out of order still come out by frame.
  script.Up(4, {7, 8}).Down(1, {1, 2}).Move(3, {5, 6});
  // Row i is frame i + 1. Frame 2 has no event and keeps the state of frame 1, and the position
  // outlasts the release in frame 5.
  const Frame expected[] = {
      {true, false, true, {1, 2}},  {false, false, true, {1, 2}},  {false, false, true, {5, 6}},
      {false, true, false, {7, 8}}, {false, false, false, {7, 8}},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i + 1);
    Frame f = Step();
    EXPECT_EQ(f.down, expected[i].down);
    EXPECT_EQ(f.up, expected[i].up);
    EXPECT_EQ(f.held, expected[i].held);
    EXPECT_EQ(f.position, expected[i].position);
  }
  EXPECT_TRUE(script.finished());
  EXPECT_FALSE(input.GetMouseButtonDown(1));
}

TEST_F(InputSystemTest, ReleaseThenPressInOneFrameLeavesTheButtonHeld) {
  script.Down(1, {0, 0}).Up(2, {0, 0}).Down(2, {9, 9});
  Step();
  Frame f = Step();
  EXPECT_TRUE(f.up);
  EXPECT_TRUE(f.down);
  EXPECT_TRUE(f.held);
}

TEST_F(InputSystemTest, RepeatedDownWithoutUpIsNotANewPress) {
  script.Down(1, {0, 0}).Down(2, {3, 3});
  Step();
  Frame f = Step();
  EXPECT_FALSE(f.down);
  EXPECT_TRUE(f.held);
  // The repeated Down still moves the pointer, though it is no press.
  EXPECT_EQ(f.position, (Vec2{3, 3}));
}

TEST(ScreenTest, WorldServiceOrHeadlessDefault) {
  World world;
  // A world without a Screen service and no world at all both give the 1080 x 1920 default.
  EXPECT_EQ(Screen::Of(&world).width(), 1080);
  EXPECT_EQ(Screen::Of(nullptr).height(), 1920);
  Screen wide(1920, 1080);
  world.SetService<Screen>(&wide);
  EXPECT_EQ(Screen::Of(&world).width(), 1920);
  EXPECT_FLOAT_EQ(Screen::Of(&world).aspect(), 1920.0f / 1080.0f);
}

// Ties keep the order they were added in, also for events added after polling began; events
// added for a frame already past come with the next poll.
TEST(ScriptedPointerSourceTest, OrdersByFrameKeepingTiesAndLateAdditions) {
  ScriptedPointerSource s;
  // The positions label the events: x is the frame, y the order of adding within that frame.
  s.Up(3, {3, 0}).Down(1, {1, 0}).Move(3, {3, 1}).Move(2, {2, 0}).Down(3, {3, 2});
  std::vector<PointerEvent> out;
  auto xs = [&out] {
    std::vector<Vec2> v;
    for (const auto& e : out) v.push_back(e.position);
    out.clear();
    return v;
  };
  s.Poll(2, out);
  EXPECT_EQ(xs(), (std::vector<Vec2>{{1, 0}, {2, 0}}));
  // Frame 1 is already past, so {1, 1} leads the next poll, while {3, 3} queues behind the three
  // earlier events of frame 3.
  s.Move(9, {9, 0}).Move(1, {1, 1}).Up(3, {3, 3});
  s.Poll(3, out);
  EXPECT_EQ(xs(), (std::vector<Vec2>{{1, 1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_FALSE(s.finished());
  s.Poll(9, out);
  EXPECT_EQ(xs(), (std::vector<Vec2>{{9, 0}}));
  EXPECT_TRUE(s.finished());
}

}  // namespace
}  // namespace engine
