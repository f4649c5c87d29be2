/*
 * Pins the easing curves as plain functions of progress: first both ends of the range, then
 * hand-computed values inside it.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Goes by number up to BounceOut, so an ease declared after it would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::BounceOut); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, ValuesInside) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked out by hand from the usual curve definitions.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},         {Ease::Linear, 0.25f, 0.25f},
      {Ease::SineOut, 0.5f, 0.70711f},    {Ease::SineIn, 0.5f, 0.29289f},
      {Ease::SineInOut, 0.25f, 0.14645f}, {Ease::QuadIn, 0.5f, 0.25f},
      {Ease::QuadOut, 0.5f, 0.75f},       {Ease::QuadInOut, 0.25f, 0.125f},
      {Ease::QuadInOut, 0.75f, 0.875f},   {Ease::QuadInOut, 0.5f, 0.5f},
      {Ease::CubicIn, 0.5f, 0.125f},      {Ease::CubicOut, 0.5f, 0.875f},
      {Ease::CircOut, 0.5f, 0.86603f},    {Ease::CircIn, 0.5f, 0.13397f},
      {Ease::CircInOut, 0.25f, 0.06699f}, {Ease::BackOut, 0.5f, 1.08770f},
      {Ease::BackIn, 0.5f, -0.08770f},    {Ease::BounceOut, 0.5f, 0.76563f},
  };
  // BounceOut at 0.5 is 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.76563. The Back curves leave the 0
  // to 1 range, so a result must not be assumed to stay inside it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
  }
}
