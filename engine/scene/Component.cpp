/*
 * Reaches an object's transform, world and active state through the owning object, giving null or
 * false without one, and turns enabled changes into hook calls.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake or under an inactive object, only the flag changes.
  if (!awoken_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (enabled && !enableNotified_) {
    // Set before the hook, so SetEnabled(false) called inside OnEnable still runs OnDisable.
    enableNotified_ = true;
    OnEnable();
  } else if (!enabled && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

}  // namespace engine
