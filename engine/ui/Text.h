#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// A text label. Under a canvas it is laid out and drawn with the UI; an object with no canvas
/// above it is world-space text, drawn at its own transform in the scene.
class Text : public Component {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 32;
  /// A rim of this colour round every glyph, for titles on bright panels; none while clear
  /// (the usual soft shadow then).
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
  /// Labels let the pointer through unless asked, so captions never block the buttons and
  /// the joystick area under them.
  bool raycastTarget = false;

  /// No canvas above the object: the text lives in the 3D scene.
  bool isWorldSpace() const;
};

}  // namespace engine
