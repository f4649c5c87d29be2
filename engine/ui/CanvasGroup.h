#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Fades the drawing of its UI element and everything under it: the drawn colours' alpha is
/// multiplied by `alpha` (and by that of any group above). Drawing only: hit-testing, layout
/// and the elements' own colours stay as they are.
class CanvasGroup : public Component {
 public:
  /// [Limit: 0..1]
  float alpha = 1.0f;
};

}  // namespace engine
