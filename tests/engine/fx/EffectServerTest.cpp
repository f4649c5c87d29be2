/*
 * Plays named effects through the server of a whole engine and checks what they leave behind:
 * particles, camera shake and squashed scales. The fixture parses one bank before each test, but
 * Play shows nothing until the test hands that bank over with SetBank. Particles are there as soon
 * as Play returns; their ageing and the end of shakes and squashes come with engine_.Step().
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/fx/EffectServer.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// With no spread in its lifetime, all six particles of "catch" end after the same 0.5 s, so their
// number can be checked exactly. "coins" has a start and a goal on the screen, "seen" has neither.
constexpr const char* kBank = R"({"effects": [
  {"name": "catch", "shake": 0.3, "squash": 0.25, "emitters": [
    {"count": 6, "speed": 0, "speedSpread": 0, "lifetime": 0.5, "lifetimeSpread": 0}]},
  {"name": "coins", "emitters": [
    {"count": 4, "space": "screen", "shape": "coin", "at": [0.5, 0.5], "to": "gold"}]},
  {"name": "seen", "emitters": [{"count": 2, "space": "screen"}]}]})";

class EffectServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    std::string error;
    ASSERT_TRUE(bank_.Parse(kBank, error)) << error;
  }
  EffectServer& fx() { return engine_.effects(); }
  World& world() { return engine_.world(); }

  Engine engine_;
  EffectBank bank_;
};

TEST_F(EffectServerTest, WithoutABankNothingShows) {
  EXPECT_EQ(world().GetService<EffectServer>(), &fx());
  GameObject* go = world().CreateObject("Figure");
  fx().Play("catch", go);
  engine_.Step();
  EXPECT_EQ(fx().particles().size(), 0u);
  EXPECT_FALSE(fx().shake().active());
  EXPECT_EQ(fx().squashes().ScaleOf(go), Vec3::One());
}

TEST_F(EffectServerTest, AnEffectSpraysShakesAndSquashesAtItsObject) {
  fx().SetBank(bank_);
  GameObject* go = world().CreateObject("Figure");
  go->transform()->SetPosition({3, 0, 4});
  GameObject* limb = world().CreateObject("Limb");
  limb->transform()->SetParent(go->transform(), false);
  GameObject* other = world().CreateObject("Other");
  fx().Play("catch", go);
  // An unknown name is passed over: the count below is still the six particles of "catch".
  fx().Play("no such effect", go);
  ASSERT_EQ(fx().particles().size(), 6u);
  for (const Particle& p : fx().particles()) EXPECT_EQ(p.position, Vec3(3, 0, 4));
  EXPECT_TRUE(fx().shake().active());
  engine_.Step();
  const Vec3 squashed = fx().squashes().ScaleOf(limb);  // a child of the figure
  EXPECT_GT(squashed.y, 1.1f);
  EXPECT_LT(squashed.x, 1.0f);  // it keeps its bulk
  EXPECT_EQ(fx().squashes().ScaleOf(other), Vec3::One());
  // Together with the step above this outlasts the 0.5 s particles, the shake and the squash, and
  // the scale has to come back to exactly one.
  for (int i = 0; i < 40; ++i) engine_.Step();
  EXPECT_EQ(fx().particles().size(), 0u);
  EXPECT_FALSE(fx().shake().active());
  EXPECT_EQ(fx().squashes().ScaleOf(go), Vec3::One());
}

TEST_F(EffectServerTest, ASquashedFigureThatGoesLeavesNoKick) {
  fx().SetBank(bank_);
  GameObject* go = world().CreateObject("Figure");
  fx().Play("catch", go);
  world().DestroyImmediate(go);
  engine_.Step();  // must not touch the figure
  // The new object may get the address of the destroyed one, so a squash still filed under the old
  // figure could show here.
  GameObject* next = world().CreateObject("Next");
  EXPECT_EQ(fx().squashes().ScaleOf(next), Vec3::One());
}

TEST_F(EffectServerTest, ScreenParticlesNeedTheirAnchorOrACamera) {
  fx().SetBank(bank_);
  fx().Play("coins", nullptr);
  EXPECT_EQ(fx().particles().size(), 0u) << "no gold counter on the screen";
  fx().SetAnchor("gold", {1000, 1800});
  fx().Play("coins", nullptr);
  ASSERT_EQ(fx().particles().size(), 4u);
  // Screen units: a thousandth of the height; the middle of a 1080 x 1920 screen.
  EXPECT_NEAR(fx().particles()[0].position.x, 281.25f, 1e-3f);
  EXPECT_NEAR(fx().particles()[0].position.y, 500.0f, 1e-3f);
  fx().ClearAnchor("gold");
  fx().Play("coins", nullptr);
  // Clearing the anchor stops new coins but leaves the four already in the pool.
  EXPECT_EQ(fx().particles().size(), 4u);
  // Without a place of their own, they start where the camera sees the object.
  fx().Play("seen", nullptr);
  EXPECT_EQ(fx().particles().size(), 4u) << "no camera";
  GameObject* cam = world().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  // With no object the effect stands at the origin, which this camera has in the middle of its
  // view; hence the same 281.25 and 500 as above.
  fx().Play("seen", nullptr);
  ASSERT_EQ(fx().particles().size(), 6u);
  EXPECT_NEAR(fx().particles()[5].position.x, 281.25f, 0.5f);
  EXPECT_NEAR(fx().particles()[5].position.y, 500.0f, 0.5f);
}

TEST_F(EffectServerTest, SteadyPlaysAndFramesAllocateNothing) {
  fx().SetBank(bank_);
  fx().SetAnchor("gold", {10, 10});
  GameObject* go = world().CreateObject("Figure");
  // A few rounds first, so that buffers which grow on first use do so before the count starts.
  for (int i = 0; i < 3; ++i) {
    fx().Play("catch", go);
    fx().Play("coins", go);
    engine_.Step();
  }
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 60; ++i) {
    fx().Play("catch", go);
    fx().Play("coins", go);
    fx().SetAnchor("gold", {10, static_cast<float>(i)});
    engine_.Step();
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  // Without this the test would also pass if nothing had been played.
  EXPECT_GT(fx().particles().size(), 0u);
}

}  // namespace
