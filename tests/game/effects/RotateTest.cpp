// Rotate's steps on each axis, its random start, and spins that pass every angle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/random/Random.h"
#include "engine/run/RunContext.h"
#include "game/effects/Rotate.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Same orientation (a quaternion and its negation are one rotation).
::testing::AssertionResult SameRotation(const engine::Quat& a, const engine::Quat& b) {
  // For unit quaternions this is the cosine of half the angle between the two rotations, so a
  // magnitude near 1 means the same orientation under either sign. The 1e-5 margin lets through
  // about half a degree, a tenth of the 5 degrees a frame turns.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (std::fabs(dot) > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
  // Euler angles serve the message only: one orientation can be written as several triples, so
  // comparing them could fail equal rotations.
  const engine::Vec3 ea = a.EulerAngles(), eb = b.EulerAngles();
  return ::testing::AssertionFailure()
         << "(" << ea.x << ", " << ea.y << ", " << ea.z << ") is not (" << eb.x << ", " << eb.y
         << ", " << eb.z << ")";
}

}  // namespace

TEST(Rotate, EachFrameTurnsTheChosenAnglesBySpeedDegreesThroughWholeTurns) {
  struct Case {
    RotateType type;
    engine::Vec3 perFrame;
  } cases[] = {{RotateType::RX, {-5, 0, 0}},
               {RotateType::RY, {0, -5, 0}},
               {RotateType::RZ, {0, 0, -5}},
               {RotateType::ALL, {-5, -5, -5}}};
  // Three different non-zero angles, so an axis that is wrongly reset, swapped or turned shows up.
  const engine::Vec3 start{10, 20, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EffectsFixture f;
    engine::GameObject* mill = f.Make("mill");
    mill->transform()->SetEulerAngles(start);
    mill->AddComponent<Rotate>()->rotateType = c.type;
    // Two whole turns: a spin on x must pass its quarter turns rather than stick there.
    for (int frame = 1; frame <= 144; ++frame) {
      f.Step();
      // Worked out from the start, not from the previous frame, so a lost step stays visible. With
      // RX, frame 20 gives 10 - 100 = -90, the quarter turn where Euler angles read back
      // ambiguously; hence the quaternion comparison.
      const engine::Vec3 e = start + c.perFrame * static_cast<float>(frame);
      ASSERT_TRUE(SameRotation(mill->transform()->rotation(), engine::Quat::Euler(e)))
          << "frame " << frame;
    }
  }
}

TEST(Rotate, YawReadsBackFallingFiveDegreesPerFrame) {
  EffectsFixture f;
  engine::GameObject* mill = f.Make("mill");
  mill->AddComponent<Rotate>()->rotateType = RotateType::RY;
  for (int frame = 1; frame <= 80; ++frame) {
    f.Step();
    // The numbers are compared as they stand, so the reading must lie in the same turn: frame 1
    // expects 355, frame 71 expects 5, frame 73 expects 355 again.
    EXPECT_NEAR(mill->transform()->eulerAngles().y,
                engine::mathf::WrapAngle360(-5.0f * static_cast<float>(frame)), 1e-3f)
        << frame;
  }
}

TEST(Rotate, RandomStartSetsTheSpunAnglesToOneWholeNumberAndKeepsTheOthers) {
  struct Case {
    RotateType type;
    bool x, y, z;  // which angles take the drawn value
  } cases[] = {{RotateType::RY, false, true, false}, {RotateType::ALL, true, true, true}};
  const engine::Vec3 start{10, 20, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    for (uint64_t seed : {3u, 11u, 2024u}) {
      EffectsFixture f;
      engine::GameObject* mill = f.Make("mill");
      mill->transform()->SetEulerAngles(start);
      Rotate* r = mill->AddComponent<Rotate>();
      r->rotateType = c.type;
      r->isRandom = true;
      r->isRotate = false;  // look at the start alone
      // Seeded after the setup and right before the first step, so that the component's draw is
      // the first one from this seed and matches the separate generator below.
      engine::RunContext::Current().random().Seed(seed);
      const float drawn = static_cast<float>(engine::Random(seed).Range(0, 360));
      f.Step();
      const engine::Vec3 want{c.x ? drawn : start.x, c.y ? drawn : start.y, c.z ? drawn : start.z};
      EXPECT_TRUE(SameRotation(mill->transform()->rotation(), engine::Quat::Euler(want)))
          << "seed " << seed << ", drawn " << drawn;
    }
  }
}

TEST(Rotate, TakesUpFromAnAngleSetByOthersWhileSpinning) {
  EffectsFixture f;
  engine::GameObject* mill = f.Make("mill");
  mill->AddComponent<Rotate>()->rotateType = RotateType::RY;
  f.Step(3);
  // Three frames have brought the angle to -15. A component keeping its own running angle would go
  // on to -20, that is 340; one that reads the transform gives 100 - 5 = 95.
  mill->transform()->SetEulerAngles({0, 100, 0});
  f.Step();
  EXPECT_NEAR(mill->transform()->eulerAngles().y, 95.0f, 1e-3f);
}
