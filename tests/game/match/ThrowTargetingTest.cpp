#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/match/MatchFixture.h"

// The thrower stands at the origin facing +z; the range is the default 30.
TEST(ThrowTargeting, PlayerInFrontHonoursRangeAndAngleAtTheirLimits) {
  struct Case {
    const char* what;
    engine::Vec3 at;
    bool chosen;
  } cases[] = {
      {"straight ahead", {0, 0, 10}, true},
      {"exactly at the range, exactly to the side", {30, 0, 0}, true},
      {"just beyond the range", {0, 0, 30.01f}, false},
      {"just behind the side", {10, 0, -0.2f}, false},
      {"close behind", {0, 0, -1}, false},
  };
  for (const auto& c : cases) {
    MatchFixture m;
    Player* thrower = m.AddPlayer("thrower", {0, 0, 0});
    Player* other = m.AddPlayer("other", c.at);
    EXPECT_EQ(m.controller().OnCheckThrowPlayer(thrower), c.chosen ? other : nullptr) << c.what;
  }
}

TEST(ThrowTargeting, SmallestAngleWinsAndTiesGoToTheEarlierPlayer) {
  MatchFixture m;
  Player* thrower = m.AddPlayer("thrower", {0, 0, 0});
  Player* wide = m.AddPlayer("wide", {5, 0, 5});
  Player* leftTwin = m.AddPlayer("leftTwin", {-1, 0, 10});
  Player* rightTwin = m.AddPlayer("rightTwin", {1, 0, 10});
  EXPECT_EQ(m.controller().OnCheckThrowPlayer(thrower), leftTwin);
  (void)wide;
  (void)rightTwin;
  // The asking player is never its own target, even as the only one ahead.
  MatchFixture alone;
  Player* solo = alone.AddPlayer("solo", {0, 0, 0});
  EXPECT_EQ(alone.controller().OnCheckThrowPlayer(solo), nullptr);
}

TEST(ThrowTargeting, UserPlayerIsChosenWhenInRangeWhateverTheThrowerFaces) {
  MatchFixture m;
  Player* self = m.AddPlayer("self", {0, 0, -29}, 0, true);
  Player* ai = m.AddPlayer("ai", {0, 0, 0}, 0);  // facing away from the user's player
  EXPECT_EQ(m.controller().ToThrowPlayer(ai), self);
  self->body()->SetPosition({0, 0, -30.5f});
  EXPECT_EQ(m.controller().ToThrowPlayer(ai), nullptr);
}

TEST(ThrowTargeting, AheadOfTheDogMeasuresRangeFromTheThrowerAndAngleFromTheDog) {
  MatchFixture m;
  m.dog().transform()->SetPosition({0, 0, -10});
  m.dog().transform()->SetEulerAngles({0, 0, 0});            // running towards +z
  Player* thrower = m.AddPlayer("thrower", {0, 0, 5}, 180);  // straight ahead of the dog
  Player* self = m.AddPlayer("self", {2, 0, 0}, 0, true);
  Player* far = m.AddPlayer("far", {0, 0, 40});
  // The thrower is the player most in front of the dog, but never its own target; the far
  // player is ahead of the dog but out of the thrower's range.
  EXPECT_EQ(m.controller().ToThrowDogNearestPlayer(thrower), self);
  (void)far;
}

TEST(ThrowTargeting, BouncedBoneGoesToThePlayerNearestItsLineAndMakesItTheOnlyQuarry) {
  MatchFixture m;
  Player* nearBeside = m.AddPlayer("nearBeside", {3, 0, 2});
  Player* onLineFar = m.AddPlayer("onLineFar", {0, 0, 200});
  Player* behindOnLine = m.AddPlayer("behind", {0.5f, 0, -5});
  for (const auto& p : m.controller().playerList) p->SetObstacle(false);
  m.bone().transform()->SetPosition({0, 0, 0});
  m.bone().transform()->SetEulerAngles({0, 0, 0});
  // Asking hands nothing over: all three stay quarries.
  EXPECT_EQ(m.controller().GetBoneNearestPlayer(&m.bone()), onLineFar);
  EXPECT_EQ(m.HolderCount(), 3);
  EXPECT_EQ(m.dog().chaseUnit.get(), nullptr);

  // The bounce does: off a wall facing +z, undeflected, the bone flies on along +z.
  engine::GameObject* wall = m.world().CreateObject("Wall");
  m.bone().randomAngle = 0.0f;
  m.bone().OnHitObstacle(wall->transform());
  EXPECT_EQ(m.bone().holdPlayer.get(), onLineFar);
  EXPECT_TRUE(onLineFar->isBoneHolder);
  EXPECT_EQ(m.HolderCount(), 1);
  EXPECT_EQ(m.dog().chaseUnit.get(), onLineFar);
  (void)nearBeside;
  (void)behindOnLine;
}

TEST(ThrowTargeting, PlayerExactlyAtTheBoneCountsAsOnItsLine) {
  // Distance 0, not an undefined value that could never beat an earlier candidate.
  MatchFixture m;
  m.AddPlayer("nearlyOnLine", {0.1f, 0, 50});
  Player* atBone = m.AddPlayer("atBone", {0, 0, 0});
  m.bone().transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(m.controller().GetBoneNearestPlayer(&m.bone()), atBone);
}

TEST(ThrowTargeting, MarksAndTheThrowLeaveExactlyOneQuarryAndNoHandBone) {
  MatchFixture m;
  Player* a = m.AddPlayer("a", {0, 0, 0});
  Player* b = m.AddPlayer("b", {0, 0, 5});
  Player* c = m.AddPlayer("c", {5, 0, 0});
  m.controller().SetThrowMark(b);
  EXPECT_FALSE(a->markTrans->activeSelf());
  EXPECT_TRUE(b->markTrans->activeSelf());
  m.controller().SetThrowMark(nullptr);
  for (Player* p : {a, b, c}) EXPECT_FALSE(p->markTrans->activeSelf()) << p->gameObject()->name();

  a->OnPicked(false);
  EXPECT_TRUE(a->boneTrans->activeSelf());
  m.controller().OnThrowed(c, {0, 1, 0});
  EXPECT_EQ(m.HolderCount(), 1);
  EXPECT_TRUE(c->isBoneHolder);
  for (Player* p : {a, b, c}) EXPECT_FALSE(p->boneTrans->activeSelf()) << p->gameObject()->name();
  EXPECT_TRUE(m.bone().gameObject()->activeSelf());
  EXPECT_EQ(m.bone().holdPlayer.get(), c);
  EXPECT_EQ(m.dog().chaseUnit.get(), c);
}

TEST(ThrowTargeting, DogHeadingGivesTheHalfCircleAroundIt) {
  MatchFixture m;
  Player* p = m.AddPlayer("p", {0, 0, 0}, 30);
  m.dog().transform()->SetPosition({10, 0, 0});  // due +x: heading 90
  const uint64_t written = p->body()->worldVersion();
  auto range = m.controller().GetAngleByPlayerWithDog(p);
  EXPECT_NEAR(range[0], 0.0f, 1e-3f);
  EXPECT_NEAR(range[1], 180.0f, 1e-3f);
  // Measuring writes nothing: the body is neither turned nor touched.
  EXPECT_EQ(p->body()->worldVersion(), written);
  EXPECT_NEAR(p->body()->eulerAngles().y, 30.0f, 1e-3f);
}
