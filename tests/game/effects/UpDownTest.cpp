// UpDown's reversals and its random start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/random/Random.h"
#include "engine/run/RunContext.h"
#include "game/effects/UpDown.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Frames in which the vertical motion changed direction, and the first frame it moved at all.
struct Bobbing {
  int firstMove = 0;
  std::vector<int> reversals;
};

Bobbing Watch(EffectsFixture& f, engine::GameObject* go, int frames) {
  Bobbing b;
  float y = go->transform()->position().y;
  float lastSign = 0.0f;
  for (int frame = 1; frame <= frames; ++frame) {
    f.Step();
    const float now = go->transform()->position().y;
    const float d = now - y;
    y = now;
    if (d == 0.0f) continue;
    const float sign = d > 0.0f ? 1.0f : -1.0f;
    if (b.firstMove == 0) b.firstMove = frame;
    if (lastSign != 0.0f && sign != lastSign) b.reversals.push_back(frame);
    lastSign = sign;
  }
  return b;
}

}  // namespace

TEST(UpDown, RisesForItsTimeThenFallsForItsTimeReversingInTheFirstFrameAfterIt) {
  struct Case {
    float speed, time;
    int firstReversal, period;  // frames
    float peak;                 // highest rise above the start
  } cases[] = {
      {1.0f, 1.0f, 61, 60, 1.0f},   // defaults: one second up, one second down
      {-2.0f, 0.5f, 31, 30, 0.0f},  // a negative speed falls first
      {0.5f, 0.25f, 16, 15, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EffectsFixture f;
    engine::GameObject* balloon = f.Make("balloon", {3, 4, 5});
    UpDown* u = balloon->AddComponent<UpDown>();
    u->speed = c.speed;
    u->time = c.time;
    // Watch the first three reversals, tracking the height.
    float highest = 4.0f, y = 4.0f, lastSign = 0.0f;
    Bobbing b;
    for (int frame = 1; frame <= c.firstReversal + 2 * c.period + 1; ++frame) {
      f.Step();
      const engine::Vec3 p = balloon->transform()->position();
      EXPECT_EQ(p.x, 3.0f);
      EXPECT_EQ(p.z, 5.0f);
      highest = std::max(highest, p.y);
      const float sign = p.y > y ? 1.0f : -1.0f;
      if (lastSign != 0.0f && sign != lastSign) b.reversals.push_back(frame);
      lastSign = sign;
      y = p.y;
    }
    ASSERT_EQ(b.reversals.size(), 3u);
    EXPECT_EQ(b.reversals[0], c.firstReversal);
    EXPECT_EQ(b.reversals[1], c.firstReversal + c.period);
    EXPECT_EQ(b.reversals[2], c.firstReversal + 2 * c.period);
    EXPECT_NEAR(highest - 4.0f, c.peak, 1e-4f);
    // Four half-cycles in all bring it back where it began, give or take rounding.
    f.Step(4 * c.period - (c.firstReversal + 2 * c.period + 1));
    EXPECT_NEAR(balloon->transform()->position().y, 4.0f, 1e-4f);
  }
}

TEST(UpDown, RandomStartWaitsTheDrawnDelayBeforeBobbing) {
  for (uint64_t seed : {5u, 77u, 901u}) {
    SCOPED_TRACE(seed);
    EffectsFixture f;
    engine::GameObject* balloon = f.Make("balloon");
    UpDown* u = balloon->AddComponent<UpDown>();
    u->isRandom = true;
    engine::RunContext::Current().random().Seed(seed);
    const float delay = engine::Random(seed).Range(0.0f, 1.0f);
    f.Step();
    EXPECT_FALSE(u->isUpdate);
    const Bobbing b = Watch(f, balloon, 80);
    // Frame 1 starts the delay; it is counted from frame 2 and ends in the frame in which its
    // time has passed (waits end within 1e-5 s of their time); bobbing begins the frame after.
    const int frames = std::max(1, static_cast<int>(std::ceil(delay * 60.0f - 6e-4f)));
    const int firstMoving = 1 + frames + 1;
    EXPECT_EQ(b.firstMove + 1, firstMoving) << "delay " << delay;
  }
}
