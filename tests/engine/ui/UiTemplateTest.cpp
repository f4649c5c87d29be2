/*
 * Builds UI from JSON templates and checks both the good and the bad path. The good path parses a
 * panel, instantiates it under the fixture's canvas, compares component fields and layout with the
 * JSON, then drives the stick and the button with scripted pointer events. Those events are keyed
 * by frame number, so each must be queued before the Step that runs its frame. The bad path stops
 * at parsing and looks only at the error text.
 */
#include <string>

#include "UiFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace engine::test {
namespace {

class UiTemplateTest : public UiFixture {
 protected:
  // Runs once before the suite's first test; the registry is global, so the registration outlives
  // each test's own world.
  static void SetUpTestSuite() { RegisterUiTypes(TypeRegistry::Global()); }
};

// Reference paths such as "Stick/Ring" start below the panel root, not at the object that holds
// the Joystick, so renaming or moving a child means changing them too.
constexpr const char* kPanel = R"({
  "name": "MainPanel",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "sizeDelta": [0, 0]}],
  "children": [
    {"name": "Stick",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [1, 1, 1, 0]},
       {"type": "Joystick", "joystickType": "Dynamic", "deadZone": 0.25,
        "background": "Stick/Ring", "handle": "Stick/Ring/Knob"}],
     "children": [
       {"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]},
                                       {"type": "Image", "sprite": "UI/ring"}],
        "children": [{"name": "Knob", "components": [{"type": "RectTransform"},
                                                     {"type": "Image"}]}]}]},
    {"name": "NextButton",
     "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
        "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [240, 90]},
       {"type": "Image"},
       {"type": "Button", "interactable": false}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform"},
       {"type": "Text", "text": "NEXT", "fontSize": 40, "color": [1, 0, 0], "raycastTarget": true}]}]}
  ]
})";

TEST_F(UiTemplateTest, PanelTemplateBuildsAWorkingUi) {
  std::string error;
  auto prefab = Prefab::Parse(kPanel, "UI/MainPanel", &error);
  ASSERT_TRUE(prefab) << error;
  GameObject* panel = prefab->Instantiate(world, canvasObject->transform());
  ASSERT_NE(panel, nullptr);
  // Frame 1: lays the panel out, which the canvasRect check below relies on. The scripted events
  // therefore start at frame 2.
  world.Step();

  auto* stick = panel->transform()->Find("Stick")->gameObject()->GetComponent<Joystick>();
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->joystickType, JoystickType::Dynamic);
  EXPECT_FLOAT_EQ(stick->deadZone, 0.25f);
  ASSERT_TRUE(stick->background);
  EXPECT_EQ(stick->background->gameObject()->name(), "Ring");
  ASSERT_TRUE(stick->handle);
  EXPECT_EQ(stick->handle->gameObject()->name(), "Knob");

  Transform* next = panel->transform()->Find("NextButton");
  auto* label = next->Find("Label")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(label->text, "NEXT");
  EXPECT_EQ(label->fontSize, 40);
  // The template gives three colour components; alpha comes out as 1.
  EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
  // The canvas is 720 x 1280, so its top is at y = 640: the button's top edge is at 600 and its
  // bottom at 510.
  ExpectRect(next->gameObject()->GetComponent<RectTransform>()->canvasRect(), -120, 640 - 40 - 90,
             240, 90);

  // The ring's 300-unit width sets the stick's radius, even before the hidden ring has been
  // laid out: 75 units of drag in the press's own frame read as 0.5.
  script.Down(2, Px({0, -300})).Move(2, Px({75, -300}));
  world.Step();
  // 75 / 150 = 0.5 lies beyond the 0.25 dead zone and is reported unscaled.
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);

  // Pressing the label reaches the button, which the template made non-interactable.
  auto* button = next->gameObject()->GetComponent<Button>();
  // The first Up ends the stick's drag, so the next Down is a new press; y = 590 falls within the
  // button's 510 to 600.
  script.Up(3, Px({0, -300})).Down(3, Px({0, 590})).Up(3, Px({0, 590}));
  world.Step();
  EXPECT_EQ(button->clickCount(), 0);
  button->interactable = true;
  script.Down(4, Px({0, 590})).Up(4, Px({0, 590}));
  world.Step();
  EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(UiTemplateTest, BadJoystickTypeIsRejectedWithTheField) {
  std::string error;
  auto prefab = Prefab::Parse(
      R"({"name": "S", "components": [{"type": "Joystick", "joystickType": "Sideways"}]})",
      "UI/Bad", &error);
  EXPECT_FALSE(prefab);
  // The message has to name both the field and the rejected value, so a template's writer can find
  // the mistake.
  EXPECT_NE(error.find("joystickType"), std::string::npos) << error;
  EXPECT_NE(error.find("Sideways"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::test
