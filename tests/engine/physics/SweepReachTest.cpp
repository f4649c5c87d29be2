// The sweep of a written move skips Bullet's cast where SweepCannotHit proves it empty. Checked
// here against the cast itself: over many placements near contact (touching, grazing, a few
// millimetres in, far away), no skipped cast would have found an impact, and the skip does
// take the cases it is there for.
#include "engine/physics/SweepReach.h"

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace engine;

namespace {

constexpr float kReach = 0.006f;  // what the physics world's sweep lets a part reach in

bool CastHits(const btConvexShape& part, const btTransform& from, const btTransform& to,
              const btConvexShape& other, const btTransform& at) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver depth;
  btContinuousConvexCollision cast(&part, &other, &simplex, &depth);
  btConvexCast::CastResult r;
  r.m_allowedPenetration = kReach;
  return cast.calcTimeOfImpact(from, to, at, at, r);
}

btTransform Yawed(float degrees, const btVector3& at) {
  return btTransform(btQuaternion(btVector3(0, 1, 0), degrees * SIMD_RADS_PER_DEG), at);
}

// The cases the skip is for, worked out by hand: a figure's capsule on a floor or beside a
// wall, with what the cast says and whether the skip must take it.
TEST(SweepReach, TakesTheCastsThatCannotHitAndLeavesTheOthers) {
  btCapsuleShape capsule(0.4f, 1.4f);  // 2.2 m tall
  btBoxShape floor(btVector3(15, 0.5f, 19));
  btBoxShape wall(btVector3(15, 1.5f, 0.5f));
  btTransform floorAt(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
  struct Row {
    const char* name;
    const btBoxShape* box;
    btTransform at;
    btQuaternion turn;
    btVector3 start;
    btVector3 move;
    bool skipped;
    bool hits;
  };
  const btQuaternion upright = btQuaternion::getIdentity();
  const btQuaternion turned(btVector3(0, 1, 0), 0.7f);
  const Row rows[] = {
      {"standing on the floor, running",
       &floor,
       floorAt,
       upright,
       {2, 1.1f, 3},
       {0.1f, 0, 0.05f},
       true,
       false},
      {"2 mm into the floor, running",
       &floor,
       floorAt,
       upright,
       {2, 1.098f, 3},
       {0.1f, 0, 0.05f},
       true,
       false},
      {"turned, 1 cm above the floor",
       &floor,
       floorAt,
       turned,
       {2, 1.11f, 3},
       {0.1f, 0, 0.05f},
       true,
       false},
      {"falling into the floor",
       &floor,
       floorAt,
       upright,
       {2, 1.15f, 3},
       {0, -0.3f, 0},
       false,
       true},
      {"a wall 2 m away",
       &wall,
       Yawed(180, {0, 0.5f, 18.5f}),
       upright,
       {0, 1.1f, 16},
       {0, 0, 0.1f},
       true,
       false},
      {"running into the wall",
       &wall,
       Yawed(180, {0, 0.5f, 18.5f}),
       upright,
       {0, 1.1f, 17.5f},
       {0, 0, 0.2f},
       false,
       true},
      {"sliding along the wall, 3 mm in",
       &wall,
       Yawed(0, {0, 0.5f, 18.5f}),
       upright,
       {0, 1.1f, 17.603f},
       {0.2f, 0, 0},
       true,
       false},
      // A turned wall may turn a little more in the cast's interpolation, by up to a
      // centimetre at its ends: too close to call.
      {"sliding along a turned wall, 3 mm in",
       &wall,
       Yawed(180, {0, 0.5f, 18.5f}),
       upright,
       {0, 1.1f, 17.603f},
       {0.2f, 0, 0},
       false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    btTransform from(row.turn, row.start);
    btTransform to(row.turn, row.start + row.move);
    EXPECT_EQ(CastHits(capsule, from, to, *row.box, row.at), row.hits);
    EXPECT_EQ(SweepCannotHit(capsule, from, to, *row.box, row.at, kReach), row.skipped);
  }
}

// Random parts and obstacles placed around contact: a skipped cast never has an impact.
TEST(SweepReach, NeverSkipsACastThatHits) {
  std::mt19937 rng(20);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  auto unit = [&] {
    btVector3 v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    return v.length2() > 1e-4f ? v.normalized() : btVector3(0, 1, 0);
  };
  auto rotation = [&](int kind) {
    switch (kind) {
      case 0:
        return btQuaternion::getIdentity();
      case 1:  // the yaws of the arenas' walls
        return btQuaternion(btVector3(0, 1, 0), static_cast<float>(rng() % 4) * SIMD_HALF_PI);
      case 2:
        return btQuaternion(btVector3(0, 1, 0), uniform(0, SIMD_2_PI));
      default:
        return btQuaternion(unit(), uniform(0, SIMD_2_PI));
    }
  };
  auto shape = [&](bool obstacle) -> std::unique_ptr<btConvexShape> {
    switch (rng() % 3) {
      case 0: {
        btVector3 half = obstacle
                             ? btVector3(uniform(0.05f, 20), uniform(0.05f, 3), uniform(0.05f, 20))
                             : btVector3(uniform(0.05f, 1), uniform(0.05f, 1), uniform(0.05f, 1));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
        return box;
      }
      case 1:
        return std::make_unique<btSphereShape>(uniform(0.05f, 1.0f));
      default:
        return std::make_unique<btCapsuleShape>(uniform(0.05f, 0.6f), uniform(0.1f, 2.0f));
    }
  };
  int skipped = 0, hits = 0;
  constexpr int kCases = 20000;
  for (int i = 0; i < kCases; ++i) {
    std::unique_ptr<btConvexShape> part = shape(false);
    std::unique_ptr<btConvexShape> other = shape(true);
    btTransform at(rotation(static_cast<int>(rng() % 4)),
                   btVector3(uniform(-20, 20), uniform(-2, 2), uniform(-20, 20)));
    btQuaternion turn = rotation(static_cast<int>(rng() % 4));
    // Put the part where it just touches the obstacle along a random direction, then shift it
    // by a few millimetres to a few centimetres either way.
    btVector3 dir = unit();
    btTransform probe(turn, at.getOrigin());
    float lo = 0, hi = 60;
    for (int k = 0; k < 40; ++k) {
      float mid = 0.5f * (lo + hi);
      probe.setOrigin(at.getOrigin() + dir * mid);
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver depth;
      btGjkPairDetector gjk(part.get(), other.get(), &simplex, &depth);
      btGjkPairDetector::ClosestPointInput input;
      input.m_transformA = probe;
      input.m_transformB = at;
      btPointCollector closest;
      gjk.getClosestPoints(input, closest, nullptr);
      (closest.m_hasResult && closest.m_distance < 0 ? lo : hi) = mid;
    }
    float offset = (rng() % 2) ? uniform(-0.01f, 0.01f) : uniform(-0.01f, 0.1f);
    btTransform from(turn, at.getOrigin() + dir * (hi + offset));
    btVector3 move = unit() * uniform(0, 0.4f);
    if (rng() % 2) move.setY(0);  // most figures run level
    btTransform to(turn, from.getOrigin() + move);
    bool skip = SweepCannotHit(*part, from, to, *other, at, kReach);
    bool hit = CastHits(*part, from, to, *other, at);
    skipped += skip;
    hits += hit;
    ASSERT_FALSE(skip && hit) << "case " << i;
  }
  // Both kinds occur often, so the check above means something.
  EXPECT_GT(skipped, kCases / 5);
  EXPECT_GT(hits, kCases / 10);
}

}  // namespace
