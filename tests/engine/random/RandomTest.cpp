/*
 * Checks a seeded generator's integer range, float range and repeatability; each test builds its
 * own generators with fixed seeds, so a failing draw comes back on the next run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/random/Random.h"

using engine::Random;

TEST(Random, IntegerRangeExcludesMaxAndCoversTheRest) {
  Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(r.Range(3, 3), 3);  // empty range
  EXPECT_EQ(r.Range(-2, -1), -2);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random r(7);
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = r.Range(0.0f, 0.5f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 0.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.499f);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random a(123), b(123), c(124);
  // One different draw in 100 is enough, as two seeds may agree on single values by chance.
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}
