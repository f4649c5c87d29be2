// What the HUD shows over a running match on the shipped main panel: the off-screen markers,
// and the HUD and panels laid out on portrait, landscape and tablet screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TransformExtensions.h"
#include "game/presentation/GameUI.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

engine::RectTransform* Part(engine::Image* marker, const char* name) {
  engine::Transform* t = TransformExtensions::GetChildByName(marker->transform(), name);
  return t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

engine::RectTransform* Element(engine::World& world, const char* name) {
  engine::GameObject* go = world.Find(name);
  return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}

// Every named element is laid out inside the screen and clear of each other one.
void ExpectApartOnScreen(engine::World& world, const std::vector<const char*>& names) {
  std::vector<engine::Rect> rects;
  for (const char* name : names) {
    engine::RectTransform* rt = Element(world, name);
    ASSERT_TRUE(rt && rt->laidOut()) << name;
    const engine::Rect screen = rt->canvas()->rect();
    const engine::Rect r = rt->canvasRect();
    EXPECT_GE(r.x, screen.x - 0.5f) << name;
    EXPECT_LE(r.x + r.width, screen.x + screen.width + 0.5f) << name;
    EXPECT_GE(r.y, screen.y - 0.5f) << name;
    EXPECT_LE(r.y + r.height, screen.y + screen.height + 0.5f) << name;
    rects.push_back(r);
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << names[i] << " and " << names[j];
    }
  }
}

}  // namespace

// On every screen shape the top bar, the start prompt and the panels' parts keep apart and on
// screen, drawn at the size the shorter side gives (a landscape phone shows what a portrait
// one of the same height shows, not a third more), and the joystick's drawn ring is its reach.
TEST(HudLayout, EveryScreenShapeKeepsTheHudApartAndSizedByTheShorterSide) {
  struct Shape {
    int w, h;
  } shapes[] = {{1080, 1920}, {1920, 1080}, {960, 540}, {1080, 2340}, {1536, 2048}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Scenario s(1, 2);
    s.engine().screen().SetSize(shape.w, shape.h);
    s.Step(2);
    engine::World& world = s.world();
    ExpectApartOnScreen(world, {"SettingsButton", "CountBar", "GoldBar", "StartImage"});
    engine::RectTransform* levelText = Element(world, "LevelText");
    engine::RectTransform* prompt = Element(world, "StartImage");
    ASSERT_TRUE(levelText && prompt);
    const engine::Rect l = levelText->canvasRect(), p = prompt->canvasRect();
    EXPECT_TRUE(l.x >= p.x && l.x + l.width <= p.x + p.width && l.y >= p.y &&
                l.y + l.height <= p.y + p.height)
        << "the level label sits in the prompt's box";
    // Pixels per canvas unit times the units drawn: the gold box is 70 units of a portrait
    // screen 720 units wide.
    engine::RectTransform* gold = Element(world, "GoldBar");
    const float pixels = gold->canvasRect().height * gold->canvas()->scaleFactor();
    EXPECT_NEAR(pixels, 70.0f * std::min(shape.w, shape.h) / 720.0f, 0.5f);

    // A drag to the ring's drawn edge is a full deflection.
    auto* stick = world.FindObjectOfType<engine::Joystick>();
    ASSERT_TRUE(stick);
    const engine::Vec2 at{shape.w * 0.5f, shape.h * 0.3f};
    s.pointer().Down(s.frame() + 1, at);
    s.Step(2);
    engine::RectTransform* ring = Element(world, "Ring");
    ASSERT_TRUE(ring && ring->laidOut());
    const float reach = ring->canvasRect().width * 0.5f * ring->canvas()->scaleFactor();
    s.pointer().Move(s.frame() + 1, at + engine::Vec2{reach * 0.5f, 0});
    s.Step();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 0.02f);
    s.pointer().Up(s.frame() + 1, at);
    s.Step();

    // The result panel, once its parts have slid in.
    s.dog()->StopDogMove();
    for (Player* pl : s.Players()) {
      if (!pl->isSelf) pl->OnColliderDog();
    }
    s.Seconds(1.2f + 3.6f);
    ASSERT_TRUE(world.Find("SettlePanel"));
    ExpectApartOnScreen(world, {"Top", "LevelText", "RewardBox", "RewardButton", "NextButton"});
  }
}

// Figures bunched beyond one edge (level 4 has seven players) each get a marker of their own:
// the drawn pins sit wholly on screen, clear of each other and of the HUD's top band, while
// the markers themselves stay at the edge and height the figures give them.
TEST(HudMarkers, BunchedFiguresGetPinsThatSitOnScreenApartAndUpright) {
  Scenario s(4, 1);
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  ASSERT_TRUE(s.controller()->isStart);
  // A narrow lens, so that figures can stand beside the view inside the arena.
  s.world().FindObjectOfType<engine::VirtualCamera>()->fieldOfView = 20.0f;
  s.Step();
  const engine::Vec3 at = s.self()->body()->position();
  std::vector<Player*> bunched;
  Player* alone = nullptr;
  for (Player* p : s.Players()) {
    if (p->isSelf) continue;
    p->isStart = false;  // holds it where it is put
    if (bunched.size() < 3) {
      p->body()->SetPosition(at + engine::Vec3{-7.0f, 0, 1.5f * bunched.size()});
      bunched.push_back(p);
    } else if (!alone) {
      alone = p;
      p->body()->SetPosition(at + engine::Vec3{7.0f, 0, 8.0f});
    } else {
      p->body()->SetPosition(at);  // on screen: no marker
    }
  }
  ASSERT_TRUE(alone);
  s.dog()->StopDogMove();
  s.dog()->transform()->SetPosition(at + engine::Vec3{-7.0f, 0, 4.5f});
  s.Step(2);

  std::vector<engine::Image*> left;
  for (Player* p : bunched) left.push_back(p->arrowImage.get());
  left.push_back(s.dog()->arrowImage.get());
  engine::Image* right = alone->arrowImage.get();
  std::vector<engine::Image*> all = left;
  all.push_back(right);
  for (engine::Image* m : all) {
    ASSERT_TRUE(m && m->gameObject()->activeSelf());
    auto* disc = Part(m, "Disc");
    ASSERT_TRUE(disc && disc->laidOut());
    const engine::Rect screen = disc->canvas()->rect();
    const engine::Rect r = disc->canvasRect();
    EXPECT_GE(r.x, screen.x);
    EXPECT_LE(r.x + r.width, screen.x + screen.width);
    EXPECT_GE(r.y, screen.y);
    EXPECT_LE(r.y + r.height, screen.y + screen.height - 150.0f) << "under the count and gold";
    // The marker itself is placed by the figure's rule: at the edge, turned outwards.
    const float edge = m->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition.x;
    EXPECT_FLOAT_EQ(std::fabs(edge), 360.0f);
  }
  for (size_t i = 0; i < left.size(); ++i) {
    for (size_t j = i + 1; j < left.size(); ++j) {
      EXPECT_FALSE(
          Overlap(Part(left[i], "Disc")->canvasRect(), Part(left[j], "Disc")->canvasRect()))
          << i << " and " << j;
    }
  }
  // A marker alone on its edge is drawn at its figure's height.
  EXPECT_FLOAT_EQ(Part(right, "Pin")->anchoredPosition.x, 0.0f);
  // The dog's face is upright although its marker is turned to point left.
  auto* face = Part(s.dog()->arrowImage.get(), "Face");
  ASSERT_TRUE(face);
  const engine::Vec2 up = face->LocalToCanvas({0, 1}) - face->LocalToCanvas({0, 0});
  EXPECT_NEAR(up.x, 0.0f, 1e-3f);
  EXPECT_GT(up.y, 0.0f);
}
