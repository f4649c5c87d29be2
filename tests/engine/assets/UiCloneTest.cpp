/*
 * Builds small UI trees on the fixture's canvas, copies them with Clone and compares each copy
 * with its source. What is checked is that values, active flags and on-screen placement carry
 * over, that later changes to the copy leave the source alone, and that references inside the tree
 * lead to the copy's own children. The arrow test lays the canvas out before cloning and again
 * before it compares positions.
 */
#include <string>

#include "engine/assets/Clone.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::test {
namespace {

class UiCloneTest : public UiFixture {
 protected:
  // Runs once, before the first test of the suite, since the registry is global and shared by the
  // tests.
  static void SetUpTestSuite() { RegisterUiTypes(TypeRegistry::Global()); }
};

}  // namespace

// The HUD's off-screen arrows: a template arrow is cloned under its own parent, keeping its
// place on screen, and each clone is tinted on its own.
TEST_F(UiCloneTest, ClonedArrowKeepsItsPlaceOnScreenAndIsTintedOnItsOwn) {
  RectTransform* hud = Element("Hud", {-100, 200}, {400, 400}, nullptr, false);
  RectTransform* arrow = Element("Arrow", {30, -40}, {64, 64}, hud->gameObject());
  RectTransform* image = Element("Image", {}, {48, 48}, arrow->gameObject());
  RectTransform* bone = Element("Bone", {0, 20}, {16, 16}, arrow->gameObject());
  // Switched off before cloning, so that the copy's flag can be checked below.
  bone->gameObject()->SetActive(false);
  arrow->transform()->SetLocalEulerAngles({0, 0, 90});
  canvas->Layout();

  GameObject* copy = Clone(*arrow->gameObject(), arrow->transform()->parent());
  canvas->Layout();
  auto* copyRect = copy->GetComponent<RectTransform>();
  ASSERT_TRUE(copyRect);
  EXPECT_TRUE(copyRect->laidOut());
  EXPECT_EQ(copyRect->anchoredPosition, arrow->anchoredPosition);
  EXPECT_EQ(copyRect->sizeDelta, arrow->sizeDelta);
  Vec3 a = arrow->transform()->position();
  Vec3 b = copy->transform()->position();
  EXPECT_NEAR(a.x, b.x, 1e-2f);
  EXPECT_NEAR(a.y, b.y, 1e-2f);
  EXPECT_NEAR(copy->transform()->localEulerAngles().z, 90.0f, 1e-3f);

  GameObject* copyImage = copy->transform()->Find("Image")->gameObject();
  copyImage->GetComponent<Image>()->color = Color{1, 0, 0, 1};
  // The tint has green 0, so a colour shared between the two images would read 0 here instead of
  // 1.
  EXPECT_FLOAT_EQ(image->gameObject()->GetComponent<Image>()->color.g, 1.0f);
  EXPECT_FALSE(copy->transform()->Find("Bone")->gameObject()->activeSelf());
  // Both arrows and their visible images are drawn.
  int drawn = 0;
  for (const CanvasDrawItem& item : canvas->drawList()) drawn += item.image ? 1 : 0;
  // 2 arrows + 2 images = 4, which leaves no room for the two inactive bones or for the hud.
  EXPECT_EQ(drawn, 4);
}

TEST_F(UiCloneTest, ClonedJoystickKeepsItsTypeAndPointsAtItsOwnRing) {
  RectTransform* area = Element("Stick", {}, {600, 600});
  RectTransform* ring = Element("Ring", {}, {300, 300}, area->gameObject());
  auto* stick = area->gameObject()->AddComponent<Joystick>();
  stick->joystickType = JoystickType::Dynamic;
  stick->background = ring;
  GameObject* copy = Clone(*area->gameObject());
  auto* copyStick = copy->GetComponent<Joystick>();
  ASSERT_TRUE(copyStick);
  EXPECT_EQ(copyStick->joystickType, JoystickType::Dynamic);
  // A reference carried over unchanged would still lead to `ring`, under the source; the copy has
  // to point at the child that was cloned with it.
  EXPECT_EQ(copyStick->background.get(),
            copy->transform()->Find("Ring")->gameObject()->GetComponent<RectTransform>());
}

}  // namespace engine::test
