#pragma once
#include <string>

#include "engine/scene/Component.h"

/// Names its UI element's place on the screen as an anchor of the world's effects, so that
/// particles can fly into it (coins into the gold counter). On an overlay canvas only, where
/// an element's place is its screen position in pixels.
class EffectAnchor : public engine::Component {
 public:
  std::string anchor;

  void LateUpdate() override;
  void OnDisable() override;
};
