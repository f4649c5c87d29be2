// Frames drawn in this process through the window and the GL backend: result panels over the
// arena, and the render path's steady frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/fx/EffectServer.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneDrawing.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/SdlWindow.h"
#include "game/GameTypes.h"
#include "game/effects/MomentEffects.h"
#include "game/effects/PanelArrival.h"
#include "tests/support/AllocationCounter.h"
#include "tests/window/PixelCheck.h"
#include "tests/window/XvfbDisplay.h"

namespace {

class PanelDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "no X server for the window tests: " << display_->why();
    ::setenv("DISPLAY", display_->display().c_str(), 1);
    engine::Log::SetQuiet(true);
    engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
    RegisterGameTypes();
    engine::RunContext::Current().SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    engine::WindowSettings settings;
    settings.width = 270;
    settings.height = 480;
    settings.vsync = false;
    std::string error;
    ASSERT_TRUE(window_.Open(settings, error)) << error;
    ASSERT_TRUE(gl_.Init(window_.isEs(), engine::GlyphAtlas::FindFontFile(), error)) << error;
    engine::EngineConfig config;
    config.screenWidth = window_.pixelWidth();
    config.screenHeight = window_.pixelHeight();
    engine_ = std::make_unique<engine::Engine>(config);
    render_ = std::make_unique<engine::RenderSystem>(gl_);
    render_->Attach(engine_->world());
    ASSERT_TRUE(engine_->LoadScene("Scenes/Main"));
  }
  void TearDown() override {
    if (render_) render_->Detach(engine_->world());
    engine_.reset();
    engine::RunContext::Current().SetPrefs(nullptr);
    engine::Resources::SetRoot("");
  }

  Picture Frame() {
    engine_->Step();
    Picture p;
    p.width = window_.pixelWidth();
    p.height = window_.pixelHeight();
    gl_.ReadPixels(p.width, p.height, p.rgba);
    return p;
  }

  static std::unique_ptr<XvfbDisplay> display_;
  engine::SdlWindow window_;
  engine::GlRenderer gl_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::RenderSystem> render_;
};

std::unique_ptr<XvfbDisplay> PanelDrawTest::display_;

// Each result panel, as it stands in assets/UI, covers the whole screen: every band of the
// picture is darker than the arena was.
TEST_F(PanelDrawTest, ResultPanelsCoverTheScreen) {
  for (const char* path : {"UI/SettlePanel", "UI/FailPanel"}) {
    SCOPED_TRACE(path);
    Picture arena;
    for (int i = 0; i < 5; ++i) arena = Frame();
    auto prefab = engine::Resources::LoadPrefab(path);
    ASSERT_TRUE(prefab);
    engine::GameObject* canvas = engine_->world().Find("Canvas");
    ASSERT_TRUE(canvas);
    engine::GameObject* panel = prefab->Instantiate(engine_->world());
    panel->transform()->SetParent(canvas->transform(), false);
    // The win panel lets the winner be seen for a moment first (below); here it comes at once.
    if (auto* arrival = panel->GetComponent<PanelArrival>()) arrival->delay = arrival->fade = 0;
    Picture shown;
    for (int i = 0; i < 3; ++i) shown = Frame();
    EXPECT_LT(shown.MeanBrightness(), arena.MeanBrightness() * 0.8);
    for (float band = 0.0f; band < 1.0f; band += 0.25f) {
      EXPECT_LT(shown.MeanBrightness(band, band + 0.25f),
                arena.MeanBrightness(band, band + 0.25f) * 0.9)
          << "band from " << band;
    }
    engine_->world().Destroy(panel);
    Frame();
  }
}

// The slabs of the result panels (the header and the win's reward box) hide the arena behind
// them: their pixels are the same over the busy arena and over a plain magenta screen.
TEST_F(PanelDrawTest, ResultPanelSlabsAreOpaque) {
  struct Slab {
    const char* panel;
    const char* name;
  } slabs[] = {{"UI/SettlePanel", "Top"}, {"UI/SettlePanel", "RewardBox"}, {"UI/FailPanel", "Top"}};
  for (const Slab& slab : slabs) {
    SCOPED_TRACE(std::string(slab.panel) + " " + slab.name);
    auto prefab = engine::Resources::LoadPrefab(slab.panel);
    ASSERT_TRUE(prefab);
    engine::GameObject* canvas = engine_->world().Find("Canvas");
    engine::GameObject* game = engine_->world().Find("Game");
    engine::Camera* camera = engine::Camera::main(&engine_->world());
    ASSERT_TRUE(canvas && game && camera);
    engine::GameObject* panel = prefab->Instantiate(engine_->world());
    panel->transform()->SetParent(canvas->transform(), false);
    Picture over;
    for (int i = 0; i < 150; ++i) over = Frame();  // the intro has slid everything in
    const engine::Color sky = camera->backgroundColor;
    camera->backgroundColor = {1, 0, 1, 1};
    game->SetActive(false);
    const Picture plain = Frame();
    game->SetActive(true);
    camera->backgroundColor = sky;
    engine::Transform* t = panel->transform()->Find(slab.name);
    ASSERT_TRUE(t);
    auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(rt && rt->laidOut());
    const engine::Rect r = rt->canvasRect();
    int differ = 0, looked = 0;
    // Points along the slab's middle, inside its rounded ends, where texts leave room.
    for (float fx : {0.06f, 0.1f, 0.9f, 0.94f}) {
      for (float fy : {0.3f, 0.5f, 0.7f}) {
        const engine::Vec2 px =
            rt->canvas()->CanvasToScreen({r.x + fx * r.width, r.y + fy * r.height});
        const int x = static_cast<int>(px.x), y = over.height - 1 - static_cast<int>(px.y);
        if (x < 0 || y < 0 || x >= over.width || y >= over.height) continue;
        ++looked;
        const size_t at = (static_cast<size_t>(y) * over.width + x) * 4;
        for (int c = 0; c < 3; ++c) differ += std::abs(over.rgba[at + c] - plain.rgba[at + c]) > 2;
      }
    }
    EXPECT_GE(looked, 8) << "the slab is on screen";
    EXPECT_EQ(differ, 0) << "what is behind shows through";
    engine_->world().Destroy(panel);
    Frame();
  }
}

// The win panel opens at once (its texts and times run from then) but is drawn only after a
// moment, in which the winner is seen as it is; then it covers the arena.
TEST_F(PanelDrawTest, TheWinPanelIsSeenAfterAMoment) {
  Picture arena;
  for (int i = 0; i < 5; ++i) arena = Frame();
  auto prefab = engine::Resources::LoadPrefab("UI/SettlePanel");
  ASSERT_TRUE(prefab);
  engine::GameObject* canvas = engine_->world().Find("Canvas");
  ASSERT_TRUE(canvas);
  engine::GameObject* panel = prefab->Instantiate(engine_->world());
  panel->transform()->SetParent(canvas->transform(), false);
  const auto* arrival = panel->GetComponent<PanelArrival>();
  ASSERT_TRUE(arrival);
  EXPECT_GE(arrival->delay, 0.3f);
  Picture early;
  for (int i = 0; i < 10; ++i) early = Frame();
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_GT(early.MeanBrightness(), arena.MeanBrightness() * 0.95) << "not drawn yet";
  Picture later;
  const int arrived = static_cast<int>((arrival->delay + arrival->fade) * 60.0f) + 2;
  for (int i = 10; i < arrived; ++i) later = Frame();
  EXPECT_LT(later.MeanBrightness(), arena.MeanBrightness() * 0.8);
  engine_->world().Destroy(panel);
  Frame();
}

// Once warm, a drawn frame's own work asks the heap for nothing: the game's frame and the
// draw list reuse what earlier frames grew.
TEST_F(PanelDrawTest, SteadyDrawnFramesAllocateNothing) {
  // With the moments' effects going: a catch's burst and shake, coins and confetti.
  std::string error;
  ASSERT_TRUE(MomentEffects::Load(engine_->effects(), error)) << error;
  auto effects = [&] {
    engine_->effects().PlayAt("catch", {0, 0, 0});
    engine_->effects().PlayAt("win", {0, 0, 0});
  };
  for (int i = 0; i < 30; ++i) {
    if (i % 10 == 0) effects();
    Frame();
  }
  ASSERT_GT(render_->lastList().meshes.size(), 50u);
  ASSERT_GT(render_->lastList().ui.size(), 2u);
  long before = hbtest::AllocationCount();
  for (int i = 0; i < 20; ++i) {
    if (i % 10 == 0) effects();
    engine_->Step();
  }
  ASSERT_GT(engine_->effects().particles().size(), 50u);
  long withGl = hbtest::AllocationCount() - before;
  render_->Detach(engine_->world());
  before = hbtest::AllocationCount();
  for (int i = 0; i < 20; ++i) engine_->Step();
  long without = hbtest::AllocationCount() - before;
  effects();
  engine::SceneDrawing drawing;
  engine::DrawList list;
  list.Reserve(2048, 512);
  drawing.Collect(engine_->world(), list);
  before = hbtest::AllocationCount();
  for (int i = 0; i < 20; ++i) drawing.Collect(engine_->world(), list);
  long collect = hbtest::AllocationCount() - before;
  render_->Attach(engine_->world());
  // The frame and our gathering ask for nothing. What remains is inside the GL driver (Mesa's
  // software rasteriser allocates per draw); it is reported, not ours to fix.
  EXPECT_EQ(without, 0);
  EXPECT_EQ(collect, 0);
  RecordProperty("driverAllocationsPerFrame", static_cast<int>(withGl / 20));
  // One per mesh and material in view (the user's ring brought the count to 21), and one more
  // per run with outlined solids (the players, the dog, the bone in the holder's hand: 24); the
  // particles go with the UI's one.
  EXPECT_LE(gl_.drawCalls(), 24) << "batched per mesh and material";
}

}  // namespace
