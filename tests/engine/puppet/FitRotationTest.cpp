#include "engine/puppet/FitRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/Pose.h"
#include "engine/animation/Rig.h"
#include "engine/puppet/PuppetPose.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

namespace {

// The humanoid's limbs, parent to child, in its rest pose.
std::vector<Vec3> Limbs() {
  PuppetPose pose = PuppetPose::FromPose(Pose(HumanoidRig()));
  std::vector<Vec3> limbs;
  for (int i = 0; i < pose.count; ++i) {
    int p = pose.joints[i].parent;
    if (p >= 0) limbs.push_back(pose.joints[i].position - pose.joints[p].position);
  }
  return limbs;
}

// A turned copy of the limbs gives back the turn: from last step's answer a little off, up to
// lying face down or upside down; from no guess at all, up to a quarter turn.
TEST(FitRotation, RecoversTheTurnOfAFigure) {
  struct Case {
    float degrees;
    Vec3 axis;
  } cases[] = {{0, {0, 1, 0}},   {90, {1, 0, 0}},   {-85, {1, 0, 0}},
               {135, {0, 1, 0}}, {170, {1, 2, -1}}, {60, {0.3f, 1, 0.5f}}};
  std::vector<Vec3> from = Limbs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Quat turn = Quat::AngleAxis(c.degrees, c.axis);
    std::vector<Vec3> to;
    for (const Vec3& v : from) to.push_back(turn * v);
    Quat warm = FitRotation(from, to, Quat::AngleAxis(c.degrees - 10.0f, c.axis));
    Quat cold = FitRotation(from, to, Quat::Identity(), 12);
    for (size_t i = 0; i < from.size(); ++i) {
      hbtest::ExpectVecNear(warm * from[i], to[i], 1e-3f);
      if (std::fabs(c.degrees) <= 90.0f) hbtest::ExpectVecNear(cold * from[i], to[i], 1e-3f);
    }
  }
}

// Bent limbs: the fit is the turn that lays them best, not one that matches any single limb.
TEST(FitRotation, BestFitOfABentShapeIsItsAverageTurn) {
  // Two limbs bent 20 degrees apart each way about y, turned 50 degrees as a whole.
  Quat whole = Quat::AngleAxis(50, {0, 1, 0});
  std::vector<Vec3> from = {{0, 0, 1}, {0, 0, 1}};
  std::vector<Vec3> to = {whole * (Quat::AngleAxis(20, {0, 1, 0}) * Vec3{0, 0, 1}),
                          whole * (Quat::AngleAxis(-20, {0, 1, 0}) * Vec3{0, 0, 1})};
  Quat fit = FitRotation(from, to, Quat::Identity(), 30);
  hbtest::ExpectVecNear(fit * Vec3{0, 0, 1}, whole * Vec3{0, 0, 1}, 1e-3f);
}

// A single direction leaves the twist about it open: that part of the guess stays.
TEST(FitRotation, KeepsTheGuessWhereTheLimbsLeaveItOpen) {
  Quat twist = Quat::AngleAxis(40, {0, 1, 0});
  std::vector<Vec3> up = {{0, 1, 0}};
  Quat same = FitRotation(up, up, twist);
  hbtest::ExpectVecNear(same * Vec3{1, 0, 0}, twist * Vec3{1, 0, 0}, 1e-4f);

  std::vector<Vec3> right = {{1, 0, 0}};
  Quat tipped = FitRotation(up, right, Quat::Identity(), 30);
  hbtest::ExpectVecNear(tipped * Vec3{0, 1, 0}, {1, 0, 0}, 1e-3f);
  // Nothing to fit: the guess as it was.
  Quat none = FitRotation({}, {}, twist);
  EXPECT_EQ(none, twist);
}

}  // namespace
