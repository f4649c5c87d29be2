#include <cmath>

#include "NavFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using NavMeshBuildTest = NavFixture;

// The top of a floor box is walkable, eroded by the agent radius at its rim; nothing
// exists beside it, and a straight walk across needs no corners in between.
TEST_F(NavMeshBuildTest, FloorBoxGivesWalkableTop) {
  Floor();
  ASSERT_TRUE(nav.Build(world));
  EXPECT_EQ(nav.stats().staticBoxes, 1);
  EXPECT_GT(nav.stats().polygons, 0);

  Vec3 hit;
  ASSERT_TRUE(nav.SamplePosition({3, 1, -4}, 1.5f, hit));
  EXPECT_NEAR(hit.x, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.z, -4.0f, 1e-3f);
  EXPECT_NEAR(hit.y, 0.0f, 0.25f);
  EXPECT_FALSE(nav.SamplePosition({20, 0, 0}, 2.0f, hit));  // off the floor
  // The rim: within the agent radius of the edge there is no mesh.
  ASSERT_TRUE(nav.SamplePosition({14.9f, 0, 0}, 2.0f, hit));
  EXPECT_LE(hit.x, 14.6f);
  EXPECT_GE(hit.x, 14.0f);

  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.CalculatePath({-10, 0, -10}, {10, 0, 10}, corners));
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_NEAR(PathLength(corners), std::sqrt(800.0f), 0.05f);
}

// Walls and raised boxes block: the way past a wall goes round its end, and a path over
// several tiles agrees with the geometry wherever the tile seams fall.
TEST_F(NavMeshBuildTest, StaticBoxesBlockAndPathsCrossTiles) {
  Floor();
  StaticBox({0, 1, 3}, {1, 2, 24});  // wall from z = -9 to 15
  ASSERT_TRUE(nav.Build(world));
  EXPECT_GT(nav.stats().tiles, 4);

  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.CalculatePath({-6, 0, 0}, {6, 0, 0}, corners));
  ASSERT_GE(corners.size(), 3u);
  float lowest = 0.0f;
  for (const Vec3& c : corners) lowest = std::fmin(lowest, c.z);
  EXPECT_LT(lowest, -9.4f);  // round the wall's end plus the agent radius
  Vec3 hit;
  EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 0.3f, hit));  // the wall's foot
}

// A level load builds while the old level, already destroyed, waits for the frame's end:
// its walls and obstacles are left out of the new mesh.
TEST_F(NavMeshBuildTest, ObjectsBeingDestroyedAreLeftOut) {
  Floor();
  BoxCollider* wall = StaticBox({0, 1, 0}, {1, 2, 20});
  NavMeshObstacle* post = Obstacle({4, 1, 0}, NavMeshObstacleShape::Cylinder, {1, 2, 1});
  world.Destroy(wall->gameObject());
  world.Destroy(post->gameObject());
  ASSERT_TRUE(nav.Build(world));
  EXPECT_EQ(nav.stats().staticBoxes, 1);
  EXPECT_FALSE(post->carved());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav.CalculatePath({-8, 0, 0}, {8, 0, 0}, corners));
  EXPECT_EQ(corners.size(), 2u);
}

// A crate is solid: its top is walkable, but no floor is left inside it, however roomy.
TEST_F(NavMeshBuildTest, CratesAreSolidWithWalkableTops) {
  Floor();
  StaticBox({-6, 1.25f, -6}, {6, 2.5f, 6});
  StaticBox({6, 1.25f, 6}, {6, 2.5f, 6}, 30.0f);
  ASSERT_TRUE(nav.Build(world));
  Vec3 hit;
  for (Vec3 centre : {Vec3{-6, 0, -6}, Vec3{6, 0, 6}}) {
    EXPECT_FALSE(nav.SamplePosition(centre, 0.5f, hit));
    ASSERT_TRUE(nav.SamplePosition(centre + Vec3{0, 2.5f, 0}, 0.3f, hit));
    EXPECT_NEAR(hit.y, 2.5f, 0.21f);
  }
  // Turned by 30 degrees: the corner it swings out to is solid, the one an unturned crate
  // would have is open floor.
  EXPECT_FALSE(nav.SamplePosition({9.71f, 0, 6.99f}, 0.3f, hit));
  EXPECT_TRUE(nav.SamplePosition({9, 0, 9}, 0.3f, hit));
}

// A tilted slab is a ramp while its slope is walkable and a blocker once it is too steep.
TEST_F(NavMeshBuildTest, TiltedBoxesWalkableUpToMaxSlope) {
  Floor();
  for (float pitch : {20.0f, 60.0f}) {
    SCOPED_TRACE(pitch);
    BoxCollider* slab = StaticBox({0, 1.5f, 0}, {4, 0.4f, 10});
    slab->transform()->SetEulerAngles({pitch, 0, 0});
    ASSERT_TRUE(nav.Build(world));
    Vec3 onTop = slab->transform()->TransformPoint({0, 0.2f, -2});  // its raised half
    Vec3 hit;
    bool walkable = nav.SamplePosition(onTop, 0.3f, hit);
    EXPECT_EQ(walkable, pitch < nav.settings().agentMaxSlope);
    world.DestroyImmediate(slab->gameObject());
  }
}

// Without geometry there is no mesh; Clear drops a built one and agents come off it.
TEST_F(NavMeshBuildTest, EmptyWorldAndClear) {
  EXPECT_FALSE(nav.Build(world));
  EXPECT_FALSE(nav.built());
  Floor();
  NavMeshAgent* a = Agent({0, 0, 0});
  ASSERT_TRUE(nav.Build(world));
  EXPECT_TRUE(a->isOnNavMesh());
  nav.Clear();
  EXPECT_FALSE(nav.built());
  EXPECT_FALSE(a->isOnNavMesh());
  Vec3 hit;
  EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 1.0f, hit));
  Run(3);  // ticks without a mesh are harmless
}

}  // namespace
