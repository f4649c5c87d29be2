#include "UiFixture.h"
#include "engine/ui/Joystick.h"

namespace engine::test {
namespace {

class JoystickTest : public UiFixture {
 protected:
  /// A stick whose area is the lower half of the canvas, with a 200-unit ring and a knob.
  Joystick* MakeStick(JoystickType type) {
    RectTransform* area = Element("area", {}, {}, nullptr);
    area->SetAnchors({0, 0}, {1, 0.5f});
    ring = Element("ring", {0, -200}, {200, 200}, area->gameObject());
    knob = Element("knob", {}, {80, 80}, ring->gameObject());
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    stick->joystickType = type;
    stick->background = ring;
    stick->handle = knob;
    world.Step();  // Start hides a floating ring; first layout
    return stick;
  }
  /// Scripts a pointer event in the next frame and runs it.
  void Pointer(PointerPhase phase, Vec2 canvasPoint) {
    script.Add(world.time().frameCount + 1, {phase, Px(canvasPoint)});
    world.Step();
  }
  void ExpectValue(const Joystick* s, float h, float v) {
    EXPECT_NEAR(s->Horizontal(), h, 1e-4f);
    EXPECT_NEAR(s->Vertical(), v, 1e-4f);
  }
  RectTransform* ring = nullptr;
  RectTransform* knob = nullptr;
};

TEST_F(JoystickTest, FloatingStickReportsTheDragFromThePressPoint) {
  Joystick* stick = MakeStick(JoystickType::Floating);
  EXPECT_FALSE(ring->gameObject()->activeSelf());
  ExpectValue(stick, 0, 0);

  Pointer(PointerPhase::Down, {100, -300});
  ExpectValue(stick, 0, 0);
  EXPECT_TRUE(ring->gameObject()->activeSelf());
  Rect r = ring->canvasRect();  // laid out in the same frame's late pass
  EXPECT_NEAR(r.center().x, 100, 1e-3f);
  EXPECT_NEAR(r.center().y, -300, 1e-3f);

  Pointer(PointerPhase::Move, {150, -300});  // half a ring radius to the right
  ExpectValue(stick, 0.5f, 0);
  Pointer(PointerPhase::Move, {100, -340});
  ExpectValue(stick, 0, -0.4f);
  Pointer(PointerPhase::Move, {400, 100});  // (300, 400) away: clamped onto the unit circle
  ExpectValue(stick, 0.6f, 0.8f);
  EXPECT_NEAR(knob->anchoredPosition.x, 60, 1e-3f);
  EXPECT_NEAR(knob->anchoredPosition.y, 80, 1e-3f);

  Pointer(PointerPhase::Up, {400, 100});
  ExpectValue(stick, 0, 0);
  EXPECT_FALSE(stick->pressed());
  EXPECT_FALSE(ring->gameObject()->activeSelf());
  EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
}

TEST_F(JoystickTest, PressOutsideTheAreaIsIgnoredAndDragsOutsideItAreKept) {
  Joystick* stick = MakeStick(JoystickType::Floating);
  Pointer(PointerPhase::Down, {0, 300});  // upper half
  Pointer(PointerPhase::Move, {50, 300});
  EXPECT_FALSE(stick->pressed());
  ExpectValue(stick, 0, 0);
  Pointer(PointerPhase::Up, {50, 300});

  Pointer(PointerPhase::Down, {0, -100});
  Pointer(PointerPhase::Move, {0, 0});  // into the upper half, still this stick's drag
  ExpectValue(stick, 0, 1);
  stick->gameObject()->SetActive(false);  // disabling centres it
  ExpectValue(stick, 0, 0);
}

TEST_F(JoystickTest, FixedAndDynamicRings) {
  {
    SCOPED_TRACE("fixed: measured from the ring's centre, which stays put");
    Joystick* stick = MakeStick(JoystickType::Fixed);
    Vec2 centre = ring->canvasRect().center();
    Pointer(PointerPhase::Down, centre + Vec2{0, 50});
    ExpectValue(stick, 0, 0.5f);
    EXPECT_NEAR(ring->canvasRect().center().y, centre.y, 1e-3f);
    Pointer(PointerPhase::Up, centre);
    world.DestroyImmediate(stick->gameObject());
  }
  {
    SCOPED_TRACE("dynamic: the ring is pulled along past its edge");
    Joystick* stick = MakeStick(JoystickType::Dynamic);
    stick->deadZone = 0.1f;
    Pointer(PointerPhase::Down, {0, -300});
    Pointer(PointerPhase::Move, {250, -300});
    ExpectValue(stick, 1, 0);
    EXPECT_NEAR(ring->canvasRect().center().x, 150, 1e-3f);
    Pointer(PointerPhase::Move, {155, -300});  // back inside the dead zone of the moved ring
    ExpectValue(stick, 0, 0);
  }
}

}  // namespace
}  // namespace engine::test
