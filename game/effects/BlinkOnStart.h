#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/effects/Blink.h"

/// The scene set-up's binding that starts a Blink: calls DoBlink() once, before its first
/// frame, so a template can place a mark that blinks from the start.
class BlinkOnStart : public engine::Component {
 public:
  /// The Blink to start; none starts the Blink on this object.
  engine::Ref<Blink> blink;

  void Start() override;
};
