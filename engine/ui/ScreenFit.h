#pragma once
#include "engine/scene/Component.h"

namespace engine {

/// Fits a layout made for a tall screen to a shorter one. The canvas is always 720 units wide,
/// so on a landscape screen (or a squat tablet) it is only a few hundred units high and a
/// portrait layout would pile up and draw too big. An element with this component (stretched
/// over a parent that spans the canvas) is scaled down evenly about its centre until its
/// rectangle holds `minHeight` units, and widened to match, so that it still fills the screen:
/// everything under it keeps its anchors and proportions at the size the shorter side gives.
/// Nothing changes on screens tall enough.
class ScreenFit final : public Component {
 public:
  /// The height the layout under it needs. [Units: canvas units] [Limit: > 0]
  float minHeight = 1280.0f;

  /// The scale it applies on the current screen (1 on tall enough ones).
  float fit() const { return fit_; }

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  float fit_ = 1.0f;
};

}  // namespace engine
