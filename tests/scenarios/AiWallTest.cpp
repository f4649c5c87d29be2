// AI players meeting walls and bumpers turn away from them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/tween/TweenManager.h"
#include "game/core/BehaviourExtensions.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// A started match with one AI player alone at `at`, running at `heading`; nobody else moves.
Player* Alone(Scenario& s, const engine::Vec3& at, float heading) {
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  s.dog()->StopDogMove();
  Player* runner = nullptr;
  for (Player* p : s.Players()) {
    if (p->isSelf || p->isBoneHolder || runner) {
      p->isStart = false;  // stands where it is
      p->body()->SetPosition({-100.0f * (p->isSelf ? 1 : 2), 0, 0});
      continue;
    }
    runner = p;
  }
  auto* tweens = s.world().GetService<engine::TweenManager>();
  tweens->Kill(runner->body());
  BehaviourExtensions::CancelAll(runner);
  runner->body()->SetPosition(at);
  runner->body()->SetEulerAngles({0, heading, 0});
  return runner;
}

}  // namespace

// Every step with the wall ahead used to start a new random turn, half of them the other way
// round: the player kept facing the wall. A turn away from it now runs to its end.
TEST(AiWall, ATurnAwayFromAWallIsNotRestartedByTheSameWall) {
  struct Case {
    engine::Vec3 at;
    float heading;
  } cases[] = {
      {{0, 0, 15.8f}, 0},    {{3, 0, 15.8f}, 20}, {{-3, 0, 15.8f}, 340},
      {{2, 0, -15.8f}, 170}, {{11.8f, 0, 2}, 90}, {{-11.8f, 0, -4}, 265},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.z) + ") heading " +
                 std::to_string(c.heading));
    Scenario s(1, 4);
    Player* p = Alone(s, c.at, c.heading);
    ASSERT_TRUE(p);
    int flips = 0, turning = 0;
    float last = c.heading, lastStep = 0.0f;
    for (int i = 0; i < 30 && p->unitState == UnitState::Run; ++i) {
      s.Step();
      const float now = p->body()->eulerAngles().y;
      const float step = engine::mathf::DeltaAngle(last, now);
      if (std::fabs(step) > 1e-3f) {
        ++turning;
        if (lastStep != 0.0f && (step > 0) != (lastStep > 0)) ++flips;
        lastStep = step;
      }
      last = now;
    }
    EXPECT_GT(turning, 3) << "it never turned";
    EXPECT_EQ(flips, 0) << "the turn kept changing its mind";
    EXPECT_EQ(p->obstacle.get() ? p->obstacle->name().substr(0, 4) : "", "Wall");
  }
}

// A bumper stands free, and its own heading points out of one face only: met from the other
// face, "away from its heading" pointed into it. The face the player met decides.
TEST(AiWall, TurnsAwayFromTheFaceOfABumperItMet) {
  // Level 3's Bumper_0 stands at (-6, 3) turned to 45 degrees.
  const engine::Vec3 bumper{-6, 0, 3};
  struct Case {
    engine::Vec3 at;
    float heading;
  } cases[] = {
      {{-8, 0, 1}, 45}, {{-4, 0, 5}, 225}, {{-7.6f, 0, 1.6f}, 60}, {{-4.4f, 0, 4.4f}, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.z) + ")");
    Scenario s(3, 4);
    Player* p = Alone(s, c.at, c.heading);
    ASSERT_TRUE(p);
    s.Step();
    ASSERT_TRUE(p->obstacle.get() && p->obstacle->CompareTag("owall")) << "no bumper ahead";
    ASSERT_TRUE(p->isFarWall);
    // The turns go to the half circle around a + 180: a must point into the bumper.
    const float a = p->GetAngleByPlayerWithWall()[0] + 90.0f;
    const engine::Vec3 into{std::sin(a * engine::mathf::kDeg2Rad), 0,
                            std::cos(a * engine::mathf::kDeg2Rad)};
    const engine::Vec3 toBumper = bumper - c.at;
    EXPECT_GT(into.x * toBumper.x + into.z * toBumper.z, 0.0f) << "a = " << a;
  }
}
