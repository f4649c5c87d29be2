// Move's cycle: clamped extremes, four turns, looping on or stopping on the start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/Move.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

struct Turn {
  int frame;
  float coordinate;
  MoveDirection direction;
};

// Steps `frames` frames and records every frame in which the turn count changed, with the
// moved coordinate (world x, or local z) after the frame.
std::vector<Turn> RecordTurns(EffectsFixture& f, Move* m, int frames) {
  std::vector<Turn> turns;
  int last = m->turnTimes;
  for (int frame = 1; frame <= frames; ++frame) {
    f.Step();
    engine::Transform* t = m->transform();
    const float c = m->moveTo == MoveTo::LeftRight ? t->position().x : t->localPosition().z;
    if (m->turnTimes != last) turns.push_back({frame, c, m->direction});
    last = m->turnTimes;
  }
  return turns;
}

}  // namespace

TEST(Move, DefaultCycleClampsAtBothExtremesAndTurnsFourTimesBeforeStartingAgain) {
  EffectsFixture f;
  engine::GameObject* cart = f.Make("cart", {0, 2, -3});
  Move* m = cart->AddComponent<Move>();
  float lowest = 0.0f, highest = 0.0f;
  std::vector<Turn> turns;
  int last = 0;
  for (int frame = 1; frame <= 2 * 92; ++frame) {
    f.Step();
    const engine::Vec3 p = cart->transform()->position();
    lowest = std::min(lowest, p.x);
    highest = std::max(highest, p.x);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, -3.0f);
    if (m->turnTimes != last) turns.push_back({frame, p.x, m->direction});
    last = m->turnTimes;
  }
  // About 0.5 per frame: out to 11.5 in 23 frames, back to the start in 23 more, and so on.
  // A looping cycle's fourth turn sets the count straight back to 0.
  const struct {
    int frame;
    float x;
    bool exact;
    MoveDirection direction;
  } expected[] = {
      {23, 11.5f, true, MoveDirection::RightBack},  {46, 0.0f, false, MoveDirection::Left},
      {69, -11.5f, true, MoveDirection::LeftBack},  {92, 0.0f, false, MoveDirection::Right},
      {115, 11.5f, true, MoveDirection::RightBack}, {138, 0.0f, false, MoveDirection::Left},
      {161, -11.5f, true, MoveDirection::LeftBack}, {184, 0.0f, false, MoveDirection::Right},
  };
  ASSERT_EQ(turns.size(), std::size(expected));
  for (size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(turns[i].frame, expected[i].frame);
    if (expected[i].exact) {
      EXPECT_EQ(turns[i].coordinate, expected[i].x);  // clamped, not overshot
    } else {
      EXPECT_NEAR(turns[i].coordinate, expected[i].x, 0.5f);  // a pass, not clamped
    }
    EXPECT_EQ(turns[i].direction, expected[i].direction);
  }
  EXPECT_EQ(highest, 11.5f);
  EXPECT_EQ(lowest, -11.5f);
  EXPECT_EQ(m->turnTimes, 0);
}

TEST(Move, WithoutLoopingSitsExactlyOnItsStartAfterTheFourthTurn) {
  EffectsFixture f;
  engine::GameObject* cart = f.Make("cart", {3.25f, 0, 0});
  Move* m = cart->AddComponent<Move>();
  m->isLoop = false;
  m->moveSpeed = 7.0f;  // a step that does not divide the distances
  m->distanceLeft = -4.0f;
  m->distanceRight = 6.0f;
  std::vector<Turn> turns = RecordTurns(f, m, 200);
  ASSERT_EQ(turns.size(), 4u);
  EXPECT_EQ(turns[0].coordinate, 3.25f + 6.0f);
  EXPECT_EQ(turns[2].coordinate, 3.25f - 4.0f);
  EXPECT_EQ(turns[3].coordinate, 3.25f);  // put on the start, not near it
  EXPECT_EQ(m->turnTimes, 4);
  const engine::Vec3 still = cart->transform()->position();
  f.Step(120);
  EXPECT_EQ(cart->transform()->position(), still);
  EXPECT_EQ(m->turnTimes, 4);
}

TEST(Move, StartingDirectionAndFirstExtremeFollowTheSignOfTheSpeed) {
  struct Case {
    const char* name;
    MoveTo axis;
    float speed;
    MoveDirection designed;
    MoveDirection started;  // after the first frame
    float firstExtreme;
    MoveDirection afterFirstTurn;
  } cases[] = {
      {"right first", MoveTo::LeftRight, 5.0f, MoveDirection::Left, MoveDirection::Right, 11.5f,
       MoveDirection::RightBack},
      {"up first", MoveTo::UpDown, 5.0f, MoveDirection::Left, MoveDirection::Up, 11.5f,
       MoveDirection::UpBack},
      // With a negative speed the designer's phase stands.
      {"left first", MoveTo::LeftRight, -5.0f, MoveDirection::Left, MoveDirection::Left, -11.5f,
       MoveDirection::LeftBack},
      {"down first", MoveTo::UpDown, -5.0f, MoveDirection::Down, MoveDirection::Down, -11.5f,
       MoveDirection::DownBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectsFixture f;
    engine::GameObject* cart = f.Make("cart");
    Move* m = cart->AddComponent<Move>();
    m->moveTo = c.axis;
    m->moveSpeed = c.speed;
    m->direction = c.designed;
    f.Step();
    EXPECT_EQ(m->direction, c.started);
    std::vector<Turn> turns = RecordTurns(f, m, 30);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].frame + 1, 23);  // frame 1 was stepped above
    EXPECT_EQ(turns[0].coordinate, c.firstExtreme);
    EXPECT_EQ(turns[0].direction, c.afterFirstTurn);
    EXPECT_EQ(m->moveSpeed, -c.speed);
  }
}

TEST(Move, UpDownAxisMovesOnlyTheLocalZAroundTheLocalStart) {
  EffectsFixture f;
  engine::GameObject* parent = f.Make("rack", {5, 2, 7});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  engine::GameObject* lamp = f.Make("lamp", {1, 1.5f, -2}, parent);
  Move* m = lamp->AddComponent<Move>();
  m->moveTo = MoveTo::UpDown;
  m->distanceLeft = -1.0f;
  m->distanceRight = 2.0f;
  float lowest = -2.0f, highest = -2.0f;
  for (int i = 0; i < 60; ++i) {
    f.Step();
    const engine::Vec3 p = lamp->transform()->localPosition();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 1.5f);
    lowest = std::min(lowest, p.z);
    highest = std::max(highest, p.z);
  }
  EXPECT_EQ(highest, -2.0f + 2.0f);
  EXPECT_EQ(lowest, -2.0f - 1.0f);
}

TEST(Move, ClearingIsMoveFreezesItWhereItIsAndSettingItGoesOn) {
  EffectsFixture f;
  engine::GameObject* cart = f.Make("cart");
  Move* m = cart->AddComponent<Move>();
  f.Step(10);
  m->isMove = false;
  const float x = cart->transform()->position().x;
  f.Step(50);
  EXPECT_EQ(cart->transform()->position().x, x);
  m->isMove = true;
  f.Step(13);  // 23 moving frames in all: the right extreme
  EXPECT_EQ(cart->transform()->position().x, 11.5f);
  EXPECT_EQ(m->turnTimes, 1);
}
