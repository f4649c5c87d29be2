// A body that is down or out stays with its limp figure: pushes do not send it sliding off,
// and getting up starts where the figure lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

engine::Vec3 Hips(const Player& p) {
  const engine::PuppetMaster* pm = p.puppetController.get();
  return pm->partPosition(pm->partIndex(engine::BehaviourPuppet::kHips));
}

float Flat(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST(FallenBody, StaysWithItsLimpFigureThroughPushes) {
  struct Case {
    const char* what;
    bool caught;  // else knocked over
    engine::Vec3 push;
  } cases[] = {
      {"knocked over, pushed", false, {6, 0, 0}},
      {"knocked over, pushed hard", false, {0, 0, -15}},
      {"caught, pushed", true, {5, 0, 3}},
      {"caught, pushed hard", true, {-20, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s(1, 3);
    s.Step();
    s.pointer().Down(s.frame() + 1, {540, 700});
    s.Step(2);
    ASSERT_TRUE(s.controller()->isStart);
    s.dog()->StopDogMove();  // it must not take part
    Player* p = s.FirstAi();
    ASSERT_TRUE(p && p->puppetController.get());
    if (c.caught) {
      p->OnColliderDog();
    } else {
      // A hard shove of the chest knocks the figure over.
      p->puppetController->Bump("spine", engine::Vec3{0, 0, 300});
    }
    s.Step();
    ASSERT_TRUE(c.caught ? p->isDead() : p->unitState == UnitState::Fall);
    // What a running body ramming it would do.
    p->rigidBody->SetVelocity(c.push);
    float gap = 0.0f, worst = 0.0f;
    engine::Vec3 lying;
    int down = 0;
    for (int i = 0; i < 360; ++i) {
      const bool wasDown = c.caught || p->unitState == UnitState::Fall;
      if (wasDown) lying = Hips(*p);
      s.Step();
      if (!c.caught && p->unitState != UnitState::Fall) {
        // Up again: it starts where the figure lay.
        EXPECT_LT(Flat(p->body()->position(), lying), 0.5f) << "frame " << i;
        break;
      }
      ++down;
      gap = Flat(p->body()->position(), Hips(*p));
      worst = std::max(worst, gap);
    }
    EXPECT_GT(down, 30);
    EXPECT_LT(worst, 0.5f) << "the body left its figure";
    if (!c.caught) EXPECT_NE(p->unitState, UnitState::Fall) << "it never got up";
    // And it has not slid: the figure lies within reach of where it went down.
    EXPECT_LT(Flat(p->body()->position(), Hips(*p)), 0.5f);
  }
}
