// The flying bone tumbles where it can be seen, its mesh, while the bone itself flies level:
// a bounce looks for the next target along the level line of flight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

float AngleBetween(const engine::Quat& a, const engine::Quat& b) {
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(1.0f, d));
}

}  // namespace

TEST(BoneFlight, TheMeshTumblesAndTheFlightStaysLevelThroughABounce) {
  for (uint64_t seed : {2u, 5u, 9u, 14u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Scenario s(3, seed);
    s.Step();
    s.pointer().Down(s.frame() + 1, {540, 700});
    s.Step(2);
    Bone* bone = s.bone();
    Player* thrower = s.Holder();
    ASSERT_TRUE(bone && thrower);
    Player* target = nullptr;
    for (Player* p : s.Players()) {
      if (p != thrower) target = p;
    }
    s.controller()->OnThrowed(target, thrower->body()->position() + engine::Vec3{0, 1.05f, 0});
    ASSERT_TRUE(bone->gameObject()->activeSelf());
    engine::GameObject* mesh = bone->spinTrans.get();
    ASSERT_TRUE(mesh) << "no mesh to tumble";
    engine::Quat last = mesh->transform()->localRotation();
    float turned = 0.0f;
    for (int i = 0; i < 10 && bone->gameObject()->activeSelf(); ++i) {
      s.Step();
      const float step = AngleBetween(last, mesh->transform()->localRotation());
      EXPECT_LE(step, bone->maxSpin / 60.0f + 1e-3f);  // a tumble the eye can follow
      turned += step;
      last = mesh->transform()->localRotation();
      EXPECT_NEAR(bone->transform()->forward().y, 0.0f, 1e-4f);
    }
    EXPECT_GT(turned, 0.05f) << "the mesh does not tumble";
    // A bounce in the middle of a physics step sees the bone as physics left it.
    auto* physics = s.world().GetService<engine::PhysicsWorld>();
    physics->Tick(s.world(), 1.0f / 60.0f);
    engine::Transform* bumper = s.world().Find("Bumper_0")->transform();
    bone->OnHitObstacle(bumper);
    EXPECT_NEAR(bone->transform()->forward().y, 0.0f, 1e-4f) << "the bounce line is tilted";
  }
}
