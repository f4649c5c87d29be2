#pragma once
#include "engine/scene/Component.h"

/// Removes its scene object a while after it is asked to (the death effect).
class CountDown : public engine::Component {
 public:
  /// Destroys this object `time` seconds of game time from now.
  void DelayRemove(float time);
};
