#pragma once
#include "engine/scene/Component.h"

/// Lets the moment before a panel be seen: the panel's drawing (its CanvasGroup) stays clear
/// for `delay` seconds and fades in over `fade`, while the panel itself is open, laid out and
/// counting its own times from the moment it opened.
class PanelArrival : public engine::Component {
 public:
  /// [Units: s] [Limit: 0..10]
  float delay = 0.6f;
  /// [Units: s] [Limit: 0..10]
  float fade = 0.25f;

  void Start() override;
  void Update() override;

 private:
  void Apply();
  float clock_ = 0.0f;
  bool done_ = false;
};
