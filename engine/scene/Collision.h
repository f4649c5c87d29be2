#pragma once
#include "engine/math/Vec3.h"

namespace engine {

class Transform;
class Component;
class GameObject;

/// What a component learns about the other party of a contact or trigger entry.
struct Collision {
  /// The other party: its rigid body's transform if it has one, otherwise its collider's.
  Transform* transform = nullptr;
  GameObject* gameObject = nullptr;  ///< owner of `transform`
  Component* collider = nullptr;     ///< the other party's collider component
  Vec3 point;                        ///< a contact point in world space (contacts only)
  Vec3 normal;                       ///< contact normal pointing towards the receiver
  Vec3 relativeVelocity;
};

}  // namespace engine
