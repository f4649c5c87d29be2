/*
 * Maps the names that designer data uses for UI components and their fields onto C++ members, with
 * limits on some of the numbers. RegisterUiTypes is the entry point and hands each mapping to the
 * registry. DecodeJoystickType is not called here: it is passed along as a callback for the one
 * field that may be given as either a name or a number.
 */
#include "engine/ui/UiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// "Fixed", "Floating", "Dynamic", or the number 0, 1, 2.
bool DecodeJoystickType(Joystick& j, const FieldSource& v, LoadContext&, std::string& error) {
  // A name's index is the JoystickType value it stands for, so the order must match the enum:
  // "Floating" is found at i = 1 and gives the same type as the number 1. A fourth type would also
  // need the loop bound and the numeric range below raised.
  static constexpr const char* kNames[] = {"Fixed", "Floating", "Dynamic"};
  if (v.isString()) {
    for (int i = 0; i < 3; ++i) {
      // The match is exact, so "fixed" in lower case is refused.
      if (v.asString() == kNames[i]) {
        j.joystickType = static_cast<JoystickType>(i);
        return true;
      }
    }
    error = "expected \"Fixed\", \"Floating\" or \"Dynamic\", found \"" + v.asString() + "\"";
    return false;
  }
  // isInteger() is checked first, so asInteger() is read only from an integer; -1 and 3 fall
  // through to the error, and j keeps the type it had.
  if (v.isInteger() && v.asInteger() >= 0 && v.asInteger() <= 2) {
    j.joystickType = static_cast<JoystickType>(v.asInteger());
    return true;
  }
  error = "expected a joystick type name or 0..2, found " + v.kindName();
  return false;
}

}  // namespace

void RegisterUiTypes(TypeRegistry& r) {
  r.Register<Canvas>("Canvas")
      .Field("referenceWidth", &Canvas::referenceWidth, FieldLimit::Above(0, 1e5))
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha, FieldLimit::Between(0, 1));
  r.Register<ScreenFit>("ScreenFit")
      .Field("minHeight", &ScreenFit::minHeight, FieldLimit::Above(0, 1e5));
  r.Register<Image>("Image")
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("raycastTarget", &Image::raycastTarget);
  r.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize, FieldLimit::Between(1, 1000))
      .Field("outline", &Text::outline)
      .Field("raycastTarget", &Text::raycastTarget);
  r.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("sound", &Button::sound);
  r.Register<Joystick>("Joystick")
      .Custom("joystickType", &Joystick::joystickType, DecodeJoystickType)
      .Field("radius", &Joystick::radius, FieldLimit::Above(0, 1e5))
      .Field("handleRange", &Joystick::handleRange, FieldLimit::Between(0, 100))
      .Field("deadZone", &Joystick::deadZone, FieldLimit::Between(0, 1))
      .Field("moveThreshold", &Joystick::moveThreshold, FieldLimit::Between(0, 100))
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
}

}  // namespace engine
