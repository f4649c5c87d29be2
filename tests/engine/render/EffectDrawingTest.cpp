// The effects as the frame draws them: particles among the UI, the shake in the drawn view
// only, squashes in the drawn figure only, and canvas groups fading what they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/camera/Camera.h"
#include "engine/fx/EffectServer.h"
#include "engine/render/SceneDrawing.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Both effects hold the same two emitters, 5 particles in the world and 3 on the screen; zero
// speed and spread, equal start and end sizes and no fade keep them as they start, so a test can
// compute exact pixels. Only "burst" also shakes and squashes, for 1 s each, so the pixel test
// plays "spray", which leaves the view still.
constexpr const char* kBank = R"({"effects": [
  {"name": "burst", "shake": 0.5, "shakeTime": 1, "squash": -0.3, "squashTime": 1,
   "emitters": [{"count": 5, "speed": 0, "speedSpread": 0, "size": 0.5, "sizeEnd": 0.5,
                 "fade": 0},
                {"count": 3, "space": "screen", "shape": "coin", "at": [0.5, 0.5],
                 "speed": 0, "speedSpread": 0, "size": 100, "sizeEnd": 100, "fade": 0}]},
  {"name": "spray", "emitters": [
    {"count": 5, "speed": 0, "speedSpread": 0, "size": 0.5, "sizeEnd": 0.5, "fade": 0},
    {"count": 3, "space": "screen", "shape": "coin", "at": [0.5, 0.5], "speed": 0,
     "speedSpread": 0, "size": 100, "sizeEnd": 100, "fade": 0}]}]})";

class EffectDrawingTest : public ::testing::Test {
 protected:
  static EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 720;
    c.screenHeight = 1280;
    return c;
  }
  // The bank must be in place before a test plays an effect by name. The list is reserved once
  // here and then reused by each Collect, so that steady frames need not grow it.
  void SetUp() override {
    Log::SetQuiet(true);
    std::string error;
    ASSERT_TRUE(bank_.Parse(kBank, error)) << error;
    engine_.effects().SetBank(bank_);
    camera_ = world().CreateObject("Main Camera");
    camera_->SetTag("MainCamera");
    camera_->transform()->SetPosition({0, 10, -10});
    camera_->transform()->SetEulerAngles({45, 0, 0});
    camera_->AddComponent<Camera>();
    list_.Reserve(2048, 512);
  }
  World& world() { return engine_.world(); }

  Engine engine_{Config()};
  EffectBank bank_;
  GameObject* camera_ = nullptr;
  SceneDrawing drawing_;
  DrawList list_;
};

TEST_F(EffectDrawingTest, ParticlesAreUiQuadsWorldOnesUnderTheCanvasesScreenOnesOver) {
  GameObject* canvasGo = world().CreateObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* panel = world().CreateObject("Panel");
  panel->transform()->SetParent(canvasGo->transform(), false);
  panel->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  panel->AddComponent<Image>()->color = {0, 0, 1, 1};
  engine_.Step();
  // Played after the step and collected at once, so the particles are drawn at age zero, before
  // time can move them.
  engine_.effects().PlayAt("spray", {0, 0, 0});
  drawing_.Collect(world(), list_);
  // Items 0 to 4 are the world particles, 5 is the panel and 6 to 8 are the coins; a later item is
  // drawn over an earlier one.
  ASSERT_EQ(list_.ui.size(), 5u + 1u + 3u);
  for (size_t i = 0; i < list_.ui.size(); ++i) {
    ASSERT_EQ(list_.ui[i].kind, UiItem::Kind::Quad);
    const UiQuad& q = list_.ui[i].quad;
    if (i < 5) {
      // The scene's origin, seen from 10 m up and 10 m back at 45 degrees: the middle.
      EXPECT_EQ(q.shape, UiShape::Circle);
      EXPECT_NEAR(q.center.x, 360.0f, 1.0f);
      EXPECT_NEAR(q.center.y, 640.0f, 1.0f);
    } else if (i == 5) {
      EXPECT_EQ(q.color, Color(0, 0, 1, 1)) << "the panel between them";
    } else {
      EXPECT_EQ(q.shape, ShapeOfSprite("coin"));
      EXPECT_NE(q.shape, UiShape::Rect) << "the game's coin";
      EXPECT_NEAR(q.center.y, 640.0f, 1e-3f);
      // 100 screen units: a tenth of the height.
      EXPECT_NEAR(std::hypot(q.halfX.x, q.halfX.y), 64.0f, 1e-3f);
    }
  }
}

TEST_F(EffectDrawingTest, TheShakeMovesTheDrawnViewAndNotTheCamera) {
  const Vec3 at = camera_->transform()->position();
  drawing_.Collect(world(), list_);
  const Mat4 still = list_.view;
  engine_.effects().PlayAt("burst", {0, 0, 0});
  engine_.Step();
  drawing_.Collect(world(), list_);
  EXPECT_EQ(camera_->transform()->position(), at);
  EXPECT_GT((list_.cameraPosition - at).Length(), 0.01f);
  EXPECT_NE(std::memcmp(still.m, list_.view.m, sizeof still.m), 0);
  // These steps outlast the 1 s shake, after which the drawn position must equal the camera's
  // exactly, with no offset left behind.
  for (int i = 0; i < 70; ++i) engine_.Step();
  drawing_.Collect(world(), list_);
  EXPECT_EQ(list_.cameraPosition, at);
}

TEST_F(EffectDrawingTest, ASquashChangesTheDrawnFigureAndNotItsTransform) {
  GameObject* go = world().CreateObject("Figure");
  auto* r = go->AddComponent<SkinnedMeshRenderer>();
  r->rig = &HumanoidRig();
  // Height of the highest mesh origin in a freshly collected frame: m[13] is the y translation of
  // a column-major matrix. If no meshes were drawn in either frame both heights would be 0, and
  // the comparison below would fail, as 0 is not less than 0.
  auto top = [&] {
    drawing_.Collect(world(), list_);
    float y = 0;
    for (const MeshItem& m : list_.meshes) y = std::max(y, m.model.m[13]);
    return y;
  };
  const float standing = top();
  engine_.effects().Play("burst", go);
  engine_.Step();
  EXPECT_LT(top(), standing * 0.8f);
  EXPECT_EQ(go->transform()->localScale(), Vec3::One());
}

TEST_F(EffectDrawingTest, ACanvasGroupFadesWhatItHolds) {
  GameObject* canvasGo = world().CreateObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* panel = world().CreateObject("Panel");
  panel->transform()->SetParent(canvasGo->transform(), false);
  panel->AddComponent<RectTransform>()->sizeDelta = {100, 100};
  panel->AddComponent<Image>()->color = {1, 1, 1, 0.8f};
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* child = world().CreateObject("Child");
  child->transform()->SetParent(panel->transform(), false);
  child->AddComponent<RectTransform>()->sizeDelta = {10, 10};
  child->AddComponent<Image>()->color = {1, 0, 0, 1};
  engine_.Step();
  // The group sits on the panel and covers the panel's own image as well as the child: at 0.5 the
  // drawn alphas are 0.8 * 0.5 = 0.4 and 1 * 0.5 = 0.5. At 0 the items are left out of the list,
  // not drawn transparent. No step runs in between, so Collect itself must pick up the new alpha.
  for (float alpha : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(alpha);
    group->alpha = alpha;
    drawing_.Collect(world(), list_);
    if (alpha == 0.0f) {
      EXPECT_TRUE(list_.ui.empty());
      continue;
    }
    ASSERT_EQ(list_.ui.size(), 2u);
    EXPECT_FLOAT_EQ(list_.ui[0].quad.color.a, 0.8f * alpha);
    EXPECT_FLOAT_EQ(list_.ui[1].quad.color.a, alpha);
  }
  EXPECT_FLOAT_EQ(panel->GetComponent<Image>()->color.a, 0.8f) << "its own colour stays";
}

TEST_F(EffectDrawingTest, SteadyFramesWithEffectsAllocateNothing) {
  GameObject* go = world().CreateObject("Figure");
  go->AddComponent<SkinnedMeshRenderer>()->rig = &HumanoidRig();
  // Three uncounted rounds come first, so that one-time allocations are over before the count is
  // read.
  for (int i = 0; i < 3; ++i) {
    engine_.effects().Play("burst", go);
    engine_.Step();
    drawing_.Collect(world(), list_);
  }
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 30; ++i) {
    engine_.effects().Play("burst", go);
    engine_.Step();
    drawing_.Collect(world(), list_);
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  // Each play adds 8 quads, so more than 50 needs at least 7 bursts alive at once, which shows
  // that the counted frames had effects to draw. All 33 plays together make at most 264.
  EXPECT_GT(list_.ui.size(), 50u);
}

}  // namespace
