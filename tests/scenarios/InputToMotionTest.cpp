// A pointer event read at the start of a frame moves the joystick, and the user's player, in
// that same frame.
#include <gtest/gtest.h>

#include "engine/ui/Joystick.h"
#include "tests/scenarios/ScenarioFixture.h"

TEST(InputToMotion, ADragMovesTheStickAndThePlayerInTheFrameItIsRead) {
  Scenario s(1, 2);
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 800});  // the first touch starts the match
  s.Step(3);
  Player* self = s.self();
  ASSERT_TRUE(self && self->joystick.get());
  s.dog()->StopDogMove();
  engine::Joystick* stick = self->joystick.get();
  int framesWithAStep = 0;
  float direction = 1.0f;
  for (int i = 0; i < 12; ++i) {
    // Each frame the finger swings to the other side.
    direction = -direction;
    s.pointer().Move(s.frame() + 1, {540 + direction * 150.0f, 800});
    const engine::Vec3 before = self->body()->position();
    const double stepped = s.world().time().fixedTime;
    s.Step();
    EXPECT_GT(stick->Horizontal() * direction, 0.5f) << "frame " << s.frame();
    if (s.world().time().fixedTime == stepped) continue;  // no physics step in this frame
    ++framesWithAStep;
    const float moved = self->body()->position().x - before.x;
    EXPECT_GT(moved * direction, 0.0f) << "frame " << s.frame() << ": moved " << moved;
  }
  EXPECT_GE(framesWithAStep, 8);
}
