#pragma once
#include <cstddef>
#include <string_view>

#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

/// Base of every behaviour. The world calls the hooks in this order:
///
///   Awake          creation hook: at once when added to an active object (after the whole
///                  tree when instantiated), else when the object first becomes active
///   OnEnable       after Awake, and whenever the component or its object becomes active
///   Start          before-first-frame hook: once, before the component's first Update,
///                  in creation order
///   FixedUpdate    every physics step, before the physics world steps
///   OnCollisionEnter / OnTriggerEnter   after the physics step, once per begin
///   Update         every frame
///   (routines, tweens, navigation, animation events, puppets)
///   LateUpdate     after the frame's updates
///   OnDisable      when the component or its object becomes inactive, and before OnDestroy
///   OnDestroy      destruction hook, at the end of the frame of Destroy
///   OnApplicationQuit   once, when the application quits, before anything is destroyed
///
/// Update, FixedUpdate and LateUpdate run only while the component is enabled and its object
/// active. Contacts and messages reach every component of the object.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Destroy() has been called on it or its object; it goes at the end of the frame.
  bool destroying() const { return destroying_; }

  /// Type name registered for templates, or empty for unregistered types.
  virtual std::string_view TypeName() const { return {}; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(const Collision&) {}
  /// A named message (animation clip events, SendMessage). Return true when handled.
  virtual bool OnMessage(std::string_view) { return false; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
  size_t worldIndex_ = 0;
};

}  // namespace engine
