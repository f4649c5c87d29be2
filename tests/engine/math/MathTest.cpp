/*
 * Pins down the conventions of the maths types with values worked out by hand: angles in degrees,
 * y up, z forward, and a positive yaw turning forward towards +x. Rotations are mostly judged by
 * what they do to a vector or by their angles, within a tolerance, as sines and square roots
 * round.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

TEST(Quat, YawFacesTheDocumentedAxes) {
  hbtest::ExpectVecNear(Quat::Euler(0, 0, 0) * Vec3::Forward(), {0, 0, 1});
  hbtest::ExpectVecNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), {1, 0, 0});
  hbtest::ExpectVecNear(Quat::Euler(0, 180, 0) * Vec3::Forward(), {0, 0, -1});
  hbtest::ExpectVecNear(Quat::Euler(0, 270, 0) * Vec3::Forward(), {-1, 0, 0});
  // Forward of a level body is (sin yaw, 0, cos yaw).
  float yaw = 33.0f;
  hbtest::ExpectVecNear(Quat::Euler(0, yaw, 0) * Vec3::Forward(),
                        {std::sin(yaw * mathf::kDeg2Rad), 0, std::cos(yaw * mathf::kDeg2Rad)});
}

TEST(Quat, EulerReadsBackInZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, -90, 0}, {0, 270, 0}},       {{0, 450, 0}, {0, 90, 0}},  {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},       {{0, 0, -45}, {0, 0, 315}}, {{0, 0, 0}, {0, 0, 0}},
      {{30, 200, 100}, {30, 200, 100}},
  };
  for (const auto& c : cases) {
    Vec3 e = Quat::Euler(c.in).EulerAngles();
    hbtest::ExpectVecNear(e, c.out, 2e-3f);
    // A yaw of -0.001 would pass the near check against 0 and still be out of range, so the range
    // is checked apart.
    EXPECT_GE(e.y, 0.0f);
    EXPECT_LT(e.y, 360.0f);
  }
}

TEST(Quat, LookRotationAndFromTo) {
  Quat q = Quat::LookRotation({1, 0, 1});
  EXPECT_NEAR(q.EulerAngles().y, 45.0f, 1e-3f);
  hbtest::ExpectVecNear(q * Vec3::Up(), {0, 1, 0});
  // A zero vector points nowhere; the answer is no rotation rather than a division by zero length.
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::Identity());
  // Opposite vectors have a zero cross product and so no single axis; any half turn that lands on
  // the target will do.
  Quat ft = Quat::FromToRotation({0, 0, 1}, {0, 0, -1});
  hbtest::ExpectVecNear(ft * Vec3::Forward(), {0, 0, -1});
}

TEST(Quat, SlerpTakesTheShorterArc) {
  Quat a = Quat::Euler(0, 350, 0);
  Quat b = Quat::Euler(0, 10, 0);
  // Halfway from 350 to 10 is 0 by the short way, 180 by the long one.
  EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().y, 0.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(a, b), 20.0f, 1e-3f);
  Quat r = Quat::RotateTowards(a, b, 5.0f);
  EXPECT_NEAR(Quat::Angle(a, r), 5.0f, 1e-2f);
}

TEST(Mathf, AngleHelpers) {
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(10, 350), -20);
  // The result is not wrapped: 350 + 20 * 0.5 stays 360.
  EXPECT_FLOAT_EQ(mathf::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 1, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 1, 2), 1);
  // Unlike std::fmod, which would keep the sign and give -30.
  EXPECT_FLOAT_EQ(mathf::Repeat(-30, 360), 330);
}

TEST(Vec3, AngleIsZeroForZeroVectorsAndMoveTowardsStops) {
  EXPECT_EQ(Vec3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
  EXPECT_EQ(Vec3::Angle({1, 0, 0}, {0, 0, 0}), 0.0f);
  EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vec3::Up()), 90.0f, 1e-4f);
  hbtest::ExpectVecNear(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  hbtest::ExpectVecNear(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}
