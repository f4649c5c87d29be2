#include <cmath>

#include "NavFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;
using namespace engine::test;

namespace {

struct NavMeshAgentTest : NavFixture {
  void SetUp() override { Floor(); }
  bool OnMesh(const Vec3& p) {
    Vec3 hit;
    return nav.SamplePosition(p, 0.5f, hit) && Flat(hit, p) < 1e-3f;
  }
};

// The agent walks straight to its destination no faster than its speed, turns its transform
// to face the way it goes, stops there with no velocity left, and reports what is left.
TEST_F(NavMeshAgentTest, ReachesDestinationFacingItsMotion) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* a = Agent({-10, 0, 0}, 4.0f);
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  float fastest = 0.0f;
  Run(10, {}, [&] { fastest = std::fmax(fastest, a->velocity().Length()); });
  EXPECT_NEAR(a->remainingDistance(), 20.0f - (a->transform()->position().x + 10.0f), 0.05f);
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1.0f);  // +x

  int frames = Run(
      600, [&] { return a->velocity().Length() < 1e-4f; },
      [&] { fastest = std::fmax(fastest, a->velocity().Length()); });
  EXPECT_LT(frames, 600);
  // 20 m at 4 m/s: a little over five seconds with the speeding up and braking.
  EXPECT_GT(frames + 10, 300);
  EXPECT_LE(fastest, 4.0f + 1e-3f);
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 0}), 0.05f);
  EXPECT_LT(a->remainingDistance(), 0.05f);
  Vec3 rest = a->transform()->position();
  Run(30);
  EXPECT_EQ(a->transform()->position(), rest);
}

// Stopping distance, and turning at a limited rate: at 90 degrees a second a half turn
// takes two seconds, so the heading lags the motion for a while.
TEST_F(NavMeshAgentTest, StoppingDistanceAndTurnRate) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* a = Agent({0, 0, 0}, 3.0f);
  a->stoppingDistance = 2.0f;
  a->angularSpeed = 90.0f;  // starts facing +z
  a->SetDestination({0, 0, -8});
  Run(30);  // half a second: at most 45 degrees turned
  float yaw = a->transform()->eulerAngles().y;
  EXPECT_NEAR(std::fabs(mathf::DeltaAngle(0.0f, yaw)), 45.0f, 1.0f);
  Run(600, [&] { return a->velocity().Length() < 1e-4f; });
  EXPECT_NEAR(a->transform()->position().z, -6.0f, 0.1f);
  EXPECT_NEAR(std::fabs(mathf::DeltaAngle(180.0f, a->transform()->eulerAngles().y)), 0.0f, 1.0f);
}

// A destination beyond the floor: the agent walks to the rim and stays on the mesh every
// frame; one on a wall's far side goes round it. Also with its transform moved by hand.
TEST_F(NavMeshAgentTest, NeverLeavesTheMesh) {
  StaticBox({0, 1, 0}, {1, 2, 20});  // wall from z = -10 to 10
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* a = Agent({-5, 0, 0}, 6.0f);
  int off = 0;
  auto check = [&] { off += OnMesh(a->transform()->position()) ? 0 : 1; };

  a->SetDestination({-25, 0, 3});
  Run(400, {}, check);
  EXPECT_EQ(off, 0);
  EXPECT_LT(a->transform()->position().x, -13.9f);
  EXPECT_GT(a->transform()->position().x, -14.6f);

  a->transform()->SetPosition({0, 0, 5});  // into the wall by hand: pushed out
  a->SetDestination({5, 0, 0});
  Run(
      600,
      [&] {
        return Flat(a->transform()->position(), {5, 0, 0}) < 0.05f;
      },
      check);
  EXPECT_EQ(off, 0);
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.05f);
}

// isStopped holds the agent in place with its path kept; clearing it walks on.
TEST_F(NavMeshAgentTest, IsStoppedHoldsItsPlace) {
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* a = Agent({-10, 0, 0});
  a->SetDestination({10, 0, 0});
  Run(20);
  a->isStopped = true;
  Run(1);
  Vec3 held = a->transform()->position();
  a->SetDestination({10, 0, 5});  // a new destination does not move it either
  Run(60);
  EXPECT_EQ(a->transform()->position(), held);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_TRUE(a->hasPath());
  a->isStopped = false;
  Run(300, [&] { return Flat(a->transform()->position(), {10, 0, 5}) < 0.05f; });
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 5}), 0.05f);
}

// A destination set every frame to a moving point is followed: a runner circling the
// agent's start is caught, and one that jumps behind a wall is reached by going round it.
TEST_F(NavMeshAgentTest, FollowsADestinationMovedEveryFrame) {
  StaticBox({6, 1, 0}, {1, 2, 16});  // wall from z = -8 to 8
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* a = Agent({0, 0, 0}, 6.0f);
  float angle = 0.0f;
  Vec3 runner;
  auto chase = [&] {
    angle += 0.5f / 60.0f;  // 2 m/s round a 4 m circle
    runner = {4.0f * std::cos(angle), 0, 4.0f * std::sin(angle) - 2.0f};
    a->SetDestination(runner);
  };
  int frames = Run(
      600, [&] { return Flat(a->transform()->position(), runner) < 0.3f; }, chase);
  EXPECT_LT(frames, 600);

  // Behind the wall: the corridor cannot stretch there, so the path is searched again.
  float maxZ = 0.0f;
  frames = Run(
      900, [&] { return Flat(a->transform()->position(), runner) < 0.3f; },
      [&] {
        runner = {10, 0, 1 + 0.01f * static_cast<float>(world.time().frameCount % 50)};
        a->SetDestination(runner);
        maxZ = std::fmax(maxZ, std::fabs(a->transform()->position().z));
      });
  EXPECT_LT(frames, 900);
  EXPECT_GT(maxZ, 8.4f);  // went round an end of the wall

  // Crossing the wall in small steps: the path's end goes to the side the destination is
  // now nearest to, not stuck on the side the corridor was stretched along.
  for (float x = 7.6f; x >= 5.7f; x -= 0.02f) {
    a->SetDestination({x, 0, 0});
    Run(1);
  }
  EXPECT_LT(a->pathEnd().x, 5.0f);
}

// Warp puts the agent at once on the nearest mesh point and drops its path; an agent that
// is disabled, destroyed or made before the mesh is handled without fuss.
TEST_F(NavMeshAgentTest, WarpLifecycleAndLateMesh) {
  NavMeshAgent* early = Agent({2, 0, 2});
  EXPECT_FALSE(early->SetDestination({-4, 0, 2}));  // no mesh yet
  ASSERT_TRUE(nav.Build(world));
  EXPECT_TRUE(early->isOnNavMesh());
  Run(300);
  EXPECT_LT(Flat(early->transform()->position(), {-4, 0, 2}), 0.05f);  // planned once built

  ASSERT_TRUE(early->Warp({3, 2, 16}));  // beyond the rim: snapped in
  EXPECT_FALSE(early->hasPath());
  EXPECT_NEAR(early->transform()->position().z, 14.5f, 0.2f);
  EXPECT_FALSE(early->Warp({40, 0, 0}));

  NavMeshAgent* other = Agent({0, 0, -5});
  other->SetDestination({0, 0, 5});
  Run(10);
  other->SetEnabled(false);
  Vec3 held = other->transform()->position();
  Run(10);
  EXPECT_EQ(other->transform()->position(), held);
  other->SetEnabled(true);
  other->SetDestination({0, 0, 5});
  Run(10);
  EXPECT_NE(other->transform()->position(), held);
  world.Destroy(other->gameObject());
  Run(5);
  EXPECT_EQ(nav.stats().agentsMoved, 1);
}

// The frame of a chase, re-targeted every frame with running players steered around,
// allocates nothing once under way (full searches included).
TEST_F(NavMeshAgentTest, ChaseFrameAllocatesNothing) {
  StaticBox({0, 1, 4}, {8, 2, 1});
  ASSERT_TRUE(nav.Build(world));
  NavMeshAgent* dog = Agent({0, 0, -6}, 3.5f);
  std::vector<NavMeshObstacle*> players;
  for (int i = 0; i < 3; ++i) {
    players.push_back(Obstacle({0, 1, 0}, NavMeshObstacleShape::Cylinder, {1, 2, 1}));
  }
  float angle = 0.0f;
  auto frame = [&] {
    angle += 0.6f / 60.0f;
    dog->SetDestination({10 * std::cos(angle), 0, 10 * std::sin(angle)});
    for (size_t i = 0; i < players.size(); ++i) {
      float a = 2.0f * angle + 2.0f * static_cast<float>(i);
      players[i]->transform()->SetPosition(dog->transform()->position() +
                                           Vec3{3 * std::cos(a), 0, 3 * std::sin(a)});
    }
    nav.Tick(world, 1.0f / 60.0f);
  };
  for (int i = 0; i < 30; ++i) frame();
  const int searches = nav.stats().fullReplans;
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_GT(nav.stats().fullReplans, searches);  // the expensive path ran too
  EXPECT_GT(dog->velocity().Length(), 1.0f);
}

}  // namespace
