#include <cmath>

#include "UiFixture.h"
#include "engine/input/Screen.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchoredElementsOnPortraitAndLandscapeScreens) {
  struct Case {
    int w, h;
    float canvasHeight;
  };
  const Case cases[] = {{1080, 1920, 1280.0f}, {1920, 1080, 405.0f}, {720, 1560, 1560.0f}};

  // Top-right corner badge, 10 in from the right and 20 down from the top.
  RectTransform* badge = Element("badge", {-10, -20}, {100, 50});
  badge->SetAnchors({1, 1}, {1, 1});
  badge->pivot = {1, 1};
  // Full-canvas panel inset by 10 on every side.
  RectTransform* panel = Element("panel", {}, {}, nullptr, false);
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetOffsetMin({10, 10});
  panel->SetOffsetMax({-10, -10});
  // Bottom-centre bar inside the panel, stretched horizontally.
  RectTransform* bar = Element("bar", {0, 5}, {-40, 30}, panel->gameObject());
  bar->SetAnchors({0, 0}, {1, 0});
  bar->pivot = {0.5f, 0};

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen screen(c.w, c.h);
    world.SetService<Screen>(&screen);
    canvas->Layout();
    const float h = c.canvasHeight;
    EXPECT_FLOAT_EQ(canvas->height(), h);
    ExpectRect(badge->canvasRect(), 360 - 10 - 100, h / 2 - 20 - 50, 100, 50);
    ExpectRect(panel->canvasRect(), -350, -h / 2 + 10, 700, h - 20);
    ExpectRect(bar->rect(), -330, 0, 660, 30);
    ExpectRect(bar->canvasRect(), -330, -h / 2 + 15, 660, 30);
    // A top-level canvas maps canvas units to pixels through its transform, so an element's
    // world position is where it shows on screen.
    Vec3 world = badge->transform()->position();
    Vec2 expected = canvas->CanvasToScreen({350, h / 2 - 20});
    EXPECT_NEAR(world.x, expected.x, 1e-2f);
    EXPECT_NEAR(world.y, expected.y, 1e-2f);
    EXPECT_NEAR(expected.x, c.w - 10.0f * c.w / 720.0f, 1e-2f);
  }
  world.SetService<Screen>(nullptr);
}

TEST_F(LayoutTest, ScreenAndCanvasPointsConvertBothWays) {
  canvas->SetScreenSize(1440, 2560);  // 2 px per unit, canvas 720 x 1280
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  Vec2 c = canvas->ScreenToCanvas({0, 2560});
  EXPECT_EQ(c, (Vec2{-360, 640}));
  EXPECT_EQ(canvas->CanvasToScreen({360, -640}), (Vec2{1440, 0}));
  EXPECT_EQ(canvas->CanvasToScreen(canvas->ScreenToCanvas({123, 456})), (Vec2{123, 456}));
}

TEST_F(LayoutTest, RotatedAndScaledParentCarriesItsChildren) {
  RectTransform* arm = Element("arm", {100, 0}, {200, 20});
  arm->transform()->SetLocalEulerAngles({0, 0, 90});
  arm->transform()->SetLocalScale({2, 1, 1});
  // Child at the arm's local (+50, 0): 100 canvas units up after the 2x scale and quarter turn.
  RectTransform* tip = Element("tip", {50, 0}, {10, 10}, arm->gameObject());
  canvas->Layout();
  ExpectRect(arm->canvasRect(), 90, -200, 20, 400);
  Rect tipRect = tip->canvasRect();
  EXPECT_NEAR(tipRect.center().x, 100, 1e-3f);
  EXPECT_NEAR(tipRect.center().y, 100, 1e-3f);
  EXPECT_TRUE(arm->ContainsCanvasPoint({95, 150}));
  EXPECT_FALSE(arm->ContainsCanvasPoint({150, 5}));  // inside the unrotated box only
}

TEST_F(LayoutTest, MovingTheTransformIsReadBackIntoTheAnchoredPosition) {
  RectTransform* a = Element("a", {10, 10}, {20, 20});
  a->SetAnchors({1, 0}, {1, 0});  // bottom-right anchor: reference point (360, -640)
  canvas->Layout();
  EXPECT_EQ(a->transform()->localPosition(), (Vec3{370, -630, 0}));

  a->transform()->SetLocalPosition({300, -600, 0});  // a local move by a tween, say
  canvas->Layout();
  EXPECT_EQ(a->anchoredPosition, (Vec2{-60, 40}));

  a->anchoredPosition = {0, 0};  // and the other way round
  canvas->Layout();
  EXPECT_EQ(a->transform()->localPosition(), (Vec3{360, -640, 0}));

  // Re-parenting under a moved group keeping the world position keeps the place on screen.
  RectTransform* group = Element("group", {-100, 0}, {50, 50}, nullptr, false);
  canvas->Layout();
  Vec3 before = a->transform()->position();
  a->transform()->SetParent(group->transform(), true);
  canvas->Layout();
  Vec3 after = a->transform()->position();
  EXPECT_NEAR(after.x, before.x, 1e-2f);
  EXPECT_NEAR(after.y, before.y, 1e-2f);
  EXPECT_NEAR(a->anchoredPosition.x, 360 + 100 - 25, 1e-3f);  // anchor at group's right edge
}

// Within one frame the transform may be moved and anchoredPosition written; the later write
// decides where the element ends up.
TEST_F(LayoutTest, AnAnchoredPositionWrittenAfterATransformMoveWins) {
  RectTransform* group = Element("group", {-100, 50}, {50, 50}, nullptr, false);
  struct Case {
    const char* what;
    void (*move)(RectTransform* element, RectTransform* group);
    bool write;
    Vec2 anchored;  // after the layout
  } cases[] = {
      {"a local move alone is read back",
       [](RectTransform* e, RectTransform*) {
         e->transform()->SetLocalPosition({30, 40, 0});
       },
       false,
       {30, 40}},
      {"a write alone is placed", [](RectTransform*, RectTransform*) {}, true, {5, 6}},
      {"a local move, then a write",
       [](RectTransform* e, RectTransform*) {
         e->transform()->SetLocalPosition({30, 40, 0});
       },
       true,
       {5, 6}},
      {"a re-parent keeping the world position, then a write",
       [](RectTransform* e, RectTransform* g) { e->transform()->SetParent(g->transform(), true); },
       true,
       {5, 6}},
  };
  for (const Case& c : cases) {
    RectTransform* e = Element("e", {10, 10}, {20, 20});
    canvas->Layout();
    c.move(e, group);
    if (c.write) e->anchoredPosition = {5, 6};
    canvas->Layout();
    EXPECT_EQ(e->anchoredPosition, c.anchored) << c.what;
    // The transform holds what the layout placed, and the next layout keeps it.
    const Vec3 placed = e->transform()->localPosition();
    EXPECT_EQ((Vec2{placed.x, placed.y}), c.anchored) << c.what;
    canvas->Layout();
    EXPECT_EQ(e->anchoredPosition, c.anchored) << c.what;
    world.DestroyImmediate(e->gameObject());
  }
}

TEST_F(LayoutTest, DrawListFollowsHierarchyAndSkipsInactive) {
  RectTransform* back = Element("back", {}, {100, 100});
  RectTransform* front = Element("front", {}, {100, 100});
  RectTransform* child = Element("child", {}, {10, 10}, back->gameObject());
  RectTransform* hidden = Element("hidden", {}, {10, 10});
  hidden->gameObject()->SetActive(false);
  world.Step();  // the Late-phase pass
  const auto& list = canvas->drawList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].element, back);
  EXPECT_EQ(list[1].element, child);
  EXPECT_EQ(list[2].element, front);
  EXPECT_TRUE(back->laidOut());
  EXPECT_FALSE(hidden->laidOut());
}

TEST_F(LayoutTest, RaycastFindsTheTopmostTarget) {
  RectTransform* below = Element("below", {}, {200, 200});
  RectTransform* above = Element("above", {50, 0}, {200, 200});
  RectTransform* onAbove = Element("onAbove", {0, 0}, {20, 20}, above->gameObject());
  onAbove->gameObject()->GetComponent<Image>()->raycastTarget = false;
  auto* label = Element("label", {-80, 0}, {40, 40}, nullptr, false)
                    ->gameObject()
                    ->AddComponent<Text>();  // topmost, but labels let the pointer through
  canvas->Layout();
  EXPECT_EQ(ui.Raycast(Px({-80, 0})), below);
  EXPECT_EQ(ui.Raycast(Px({50, 0})), above);
  EXPECT_EQ(ui.Raycast(Px({500, 0})), nullptr);
  label->raycastTarget = true;
  canvas->Layout();
  EXPECT_EQ(ui.Raycast(Px({-80, 0})), label->gameObject()->GetComponent<RectTransform>());

  // A canvas sorted higher wins over the first one wherever both have targets.
  GameObject* overlay = world.CreateObject("Overlay");
  auto* top = overlay->AddComponent<Canvas>();
  top->sortingOrder = 5;
  GameObject* blocker = world.CreateObject("blocker", overlay->transform());
  auto* blockRect = blocker->AddComponent<RectTransform>();
  blocker->AddComponent<Image>();
  ui.LayoutAll();
  EXPECT_EQ(ui.Raycast(Px({10, 0})), blockRect);
}

TEST_F(LayoutTest, TextWithoutCanvasAboveIsWorldSpace) {
  auto* hud = Element("hud", {}, {10, 10}, nullptr, false)->gameObject()->AddComponent<Text>();
  auto* floating = world.CreateObject("label3d")->AddComponent<Text>();
  EXPECT_FALSE(hud->isWorldSpace());
  EXPECT_TRUE(floating->isWorldSpace());
}

}  // namespace
}  // namespace engine::test
