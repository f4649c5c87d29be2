#include <gtest/gtest.h>

#include "engine/animation/Pose.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

// The renderer and the puppet place bones from these, so the chain order and the rotation
// convention (a negative x angle swings a hanging limb forwards) must hold.
TEST(PoseTest, ModelSpaceComposesParentsFirst) {
  Pose pose(HumanoidRig());
  const int knee = HumanoidRig().IndexOf("leftLowerLeg");
  const int hip = HumanoidRig().IndexOf("leftUpperLeg");
  ASSERT_GE(knee, 0);
  Vec3 p;
  Quat q;
  pose.ModelSpace(knee, p, q);
  hbtest::ExpectVecNear(p, {-0.10f, 0.45f, 0.0f});

  pose[hip].rotation = Quat::Euler(-90.0f, 0.0f, 0.0f);  // thigh raised straight ahead
  pose.ModelSpace(knee, p, q);
  hbtest::ExpectVecNear(p, {-0.10f, 0.90f, 0.45f});
  hbtest::ExpectVecNear(q * Vec3::Down(), Vec3::Forward());

  pose[0].rotation = Quat::Euler(0.0f, 90.0f, 0.0f);  // whole figure turned to face +x
  pose.ModelSpace(knee, p, q);
  hbtest::ExpectVecNear(p, {0.45f, 0.90f, 0.10f});
}

TEST(PoseTest, BlendMovesPartwayAndKeepsUnitRotations) {
  Pose a(DogRig()), b(DogRig());
  b[1].rotation = Quat::Euler(60.0f, 0.0f, 0.0f);
  b[0].offset = a[0].offset + Vec3{0.0f, 0.2f, 0.0f};
  Pose mid = a;
  mid.BlendTowards(b, 0.5f);
  EXPECT_NEAR(Quat::Angle(mid[1].rotation, a[1].rotation), 30.0f, 0.5f);
  EXPECT_NEAR(Quat::Dot(mid[1].rotation, mid[1].rotation), 1.0f, 1e-5f);
  EXPECT_NEAR(mid[0].offset.y, a[0].offset.y + 0.1f, 1e-5f);
  EXPECT_EQ(mid.Find("tail")->parent, 0);
  EXPECT_EQ(mid.Find("paw"), nullptr);
}
