#pragma once
#include "engine/scene/Collision.h"

namespace engine {

/// Mixed into a component that stands for a whole figure whose parts carry the colliders
/// (a puppet over its moving body). It hears the solid contact begins of every collider on its
/// object or below it: each side of a contact reaches the listeners of the nearest object found
/// upwards from its collider, once, after the usual OnCollisionEnter calls.
class ContactListener {
 public:
  virtual void OnFigureContact(const Collision& c) = 0;

 protected:
  ~ContactListener() = default;
};

}  // namespace engine
