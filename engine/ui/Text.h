#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// A text label; in world space when its object is not under a canvas.
class Text : public Component {
 public:
  std::string text;
  Color color = Color::White();
  int fontSize = 32;
};

}  // namespace engine
