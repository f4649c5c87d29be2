#pragma once
#include "engine/scene/Component.h"

/// A component driven by the UpdateManager instead of the engine's own hooks.
class BaseBehaviour : public engine::Component {
 public:
  virtual void onUpdate() {}
  virtual void onFixedUpdate() {}
  virtual void onLateUpdate() {}
};
