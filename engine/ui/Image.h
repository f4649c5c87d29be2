#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Component {
 public:
  Color color = Color::White();
  /// Sprite resource name; empty draws a plain rectangle.
  std::string sprite;
  /// Takes part in pointer hit-testing.
  bool raycastTarget = true;
};

}  // namespace engine
