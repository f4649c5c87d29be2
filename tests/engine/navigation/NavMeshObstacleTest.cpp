#include <cmath>

#include "NavFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

struct NavMeshObstacleTest : NavFixture {
  void SetUp() override { Floor(); }
  // Walks the agent to `to` until it rests there; returns the largest |z| on the way.
  float Walk(NavMeshAgent* a, Vec3 to) {
    float widest = 0.0f;
    a->SetDestination(to);
    Run(
        900,
        [&] {
          return Flat(a->transform()->position(), to) < 0.05f && a->velocity().Length() < 1e-3f;
        },
        [&] { widest = std::fmax(widest, std::fabs(a->transform()->position().z)); });
    EXPECT_LT(Flat(a->transform()->position(), to), 0.05f);
    return widest;
  }
  float StraightPath(Vec3 from, Vec3 to, size_t* cornerCount = nullptr) {
    std::vector<Vec3> corners;
    EXPECT_TRUE(nav.CalculatePath(from, to, corners));
    if (cornerCount) *cornerCount = corners.size();
    return PathLength(corners);
  }
};

enum class SwitchOff { Disable, Deactivate, Destroy };

struct SwitchOffTest : NavMeshObstacleTest, ::testing::WithParamInterface<SwitchOff> {};

// A carving box switched on in front of a walking agent makes it go round; switched off in
// any of the ways a game does it, the mesh heals by the next tick and the agent walks
// straight back.
TEST_P(SwitchOffTest, CarvingRoutesAroundAndHealsWhenSwitchedOff) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshObstacle* wall = Obstacle({0, 1, 0}, NavMeshObstacleShape::Box, {2, 2, 8});
  wall->SetEnabled(false);
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->SetDestination({8, 0, 0});
  Run(10);
  EXPECT_NEAR(a->transform()->position().z, 0.0f, 1e-3f);  // straight so far

  wall->SetEnabled(true);
  Run(1);
  EXPECT_TRUE(wall->carved());
  EXPECT_GT(nav.stats().tilesRebuilt, 0);
  size_t corners = 0;
  float around = StraightPath({-8, 0, 0}, {8, 0, 0}, &corners);
  EXPECT_GE(corners, 3u);
  EXPECT_GT(around, 16.0f + 2.0f);
  EXPECT_GT(Walk(a, {8, 0, 0}), 4.4f);  // past the box's end, widened by the agent radius

  switch (GetParam()) {
    case SwitchOff::Disable:
      wall->SetEnabled(false);
      break;
    case SwitchOff::Deactivate:
      wall->gameObject()->SetActive(false);
      break;
    case SwitchOff::Destroy:
      world.Destroy(wall->gameObject());
      break;
  }
  Run(1);
  if (GetParam() == SwitchOff::Destroy) Run(1);  // destruction waits for the frame's end
  EXPECT_NEAR(StraightPath({-8, 0, 0}, {8, 0, 0}, &corners), 16.0f, 0.05f);
  EXPECT_EQ(corners, 2u);
  EXPECT_LT(Walk(a, {-8, 0, 0}), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOffTest,
                         ::testing::Values(SwitchOff::Disable, SwitchOff::Deactivate,
                                           SwitchOff::Destroy));

// A destination inside an obstacle is replaced by the nearest point the agent can reach:
// the rim of the cut, the obstacle's size plus the agent radius from its centre.
TEST_F(NavMeshObstacleTest, DestinationInsideObstacleStopsAtNearestPoint) {
  struct Case {
    NavMeshObstacleShape shape;
    Vec3 size;
    float rim;  // expected distance from the centre
  };
  const Case cases[] = {{NavMeshObstacleShape::Cylinder, {2, 2, 2}, 1.5f},
                        {NavMeshObstacleShape::Box, {4, 2, 4}, 2.5f}};
  float z = -8.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    Obstacle({5, 1, z}, c.shape, c.size);
    NavMeshAgent* a = Agent({-5, 0, z});
    ASSERT_TRUE(nav.Build(world));
    a->SetDestination({4.5f, 0, z});  // off centre: the near side is the nearest
    Run(600, [&] { return a->hasPath() && a->velocity().Length() < 1e-4f; });
    Vec3 p = a->transform()->position();
    EXPECT_NEAR(5.0f - p.x, c.rim, 0.4f);  // voxels and outline simplification
    EXPECT_NEAR(p.z, z, 0.3f);
    EXPECT_LT(a->remainingDistance(), 0.05f);
    EXPECT_LT(Flat(a->pathEnd(), p), 0.05f);
    z += 12.0f;
  }
}

// The cut follows the box's heading: a thin box turned a quarter lies across x.
TEST_F(NavMeshObstacleTest, BoxCutFollowsHeading) {
  Obstacle({0, 1, 0}, NavMeshObstacleShape::Box, {0.5f, 2, 12}, 90.0f);
  ASSERT_TRUE(nav.Build(world));
  Vec3 hit;
  EXPECT_FALSE(nav.SamplePosition({4, 0, 0}, 0.2f, hit));
  EXPECT_TRUE(nav.SamplePosition({0, 0, 4}, 0.2f, hit));
  EXPECT_GT(StraightPath({0, 0, -5}, {0, 0, 5}), 10.0f + 2.0f);
  EXPECT_NEAR(StraightPath({-5, 0, 3}, {5, 0, 3}), 10.0f, 0.05f);
}

// A moving carving obstacle moves its cut once it drifts past the threshold; one that only
// carves at rest leaves the mesh whole while moving and cuts once it has rested.
TEST_F(NavMeshObstacleTest, MovingObstaclesRecutOrWaitForRest) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshObstacle* mover = Obstacle({-6, 1, -6}, NavMeshObstacleShape::Cylinder, {1, 2, 1});
  mover->carveOnlyStationary = false;
  NavMeshObstacle* rester = Obstacle({6, 1, 6}, NavMeshObstacleShape::Cylinder, {1, 2, 1});
  Run(1);
  ASSERT_TRUE(mover->carved());
  ASSERT_TRUE(rester->carved());  // at rest when switched on

  Vec3 hit;
  bool restCutWhileMoving = false;
  int frame = 0;
  Run(60, {}, [&] {
    mover->transform()->Translate({0.05f, 0, 0});
    rester->transform()->Translate({0.05f, 0, 0});
    // It lifts its cut once it has gone past the move threshold.
    if (++frame > 3) restCutWhileMoving |= rester->carved();
  });
  EXPECT_FALSE(restCutWhileMoving);
  EXPECT_TRUE(mover->carved());
  EXPECT_TRUE(nav.SamplePosition({-6, 0, -6}, 0.1f, hit));   // old place open
  EXPECT_FALSE(nav.SamplePosition({-3, 0, -6}, 0.2f, hit));  // new place cut
  EXPECT_TRUE(nav.SamplePosition({9, 0, 6}, 0.1f, hit));     // the rester's, open
  Run(35);
  EXPECT_TRUE(rester->carved());
  EXPECT_FALSE(nav.SamplePosition({9, 0, 6}, 0.2f, hit));
}

// Re-cutting the tile under a walking agent, clear of its way, leaves its pace alone.
TEST_F(NavMeshObstacleTest, RecutBesideAWalkingAgentKeepsItsPace) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshObstacle* post = Obstacle({-6, 1, -8}, NavMeshObstacleShape::Cylinder, {1, 2, 1});
  post->SetEnabled(false);
  NavMeshAgent* a = Agent({-12, 0, -12});
  a->SetDestination({12, 0, -12});
  Run(60);
  ASSERT_NEAR(a->velocity().Length(), 5.0f, 0.01f);
  post->SetEnabled(true);
  Run(1);
  ASSERT_GT(nav.stats().tilesRebuilt, 0);
  EXPECT_NEAR(a->velocity().Length(), 5.0f, 0.01f);
  EXPECT_NEAR(a->transform()->position().z, -12.0f, 0.01f);
}

// A non-carving obstacle stays out of the mesh; agents steer round it instead.
TEST_F(NavMeshObstacleTest, NonCarvingObstacleIsSteeredAround) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshObstacle* post = Obstacle({0, 1, 0}, NavMeshObstacleShape::Cylinder, {1, 2, 1});
  post->carving = false;
  NavMeshAgent* a = Agent({-6, 0, 0}, 3.5f);
  a->acceleration = 8.0f;
  float closest = 100.0f;
  a->SetDestination({6, 0, 0});
  Run(
      600,
      [&] {
        return Flat(a->transform()->position(), {6, 0, 0}) < 0.05f;
      },
      [&] {
        closest = std::fmin(closest, Flat(a->transform()->position(), {0, 0, 0}));
      });
  EXPECT_FALSE(post->carved());
  EXPECT_LT(Flat(a->transform()->position(), {6, 0, 0}), 0.05f);
  EXPECT_GT(closest, 0.8f);  // radii 0.5 + 0.5, a little slack for the sampling
}

}  // namespace
