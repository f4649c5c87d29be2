// What the HUD shows over a running match on the shipped main panel: the off-screen markers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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

}  // namespace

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
