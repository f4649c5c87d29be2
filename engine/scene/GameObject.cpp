/*
 * Passes an object's changes on to its world: new components are registered there, and an active
 * flag change walks down the tree, reporting the components of objects whose effective state
 * changed.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // The owner must be set first, because hooks run on activation may use gameObject().
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
  if (activeInHierarchy_) world_->OnBecameActive(c);
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  ++world_->layerVersion_;
}

void GameObject::SetName(std::string name) {
  name_ = std::move(name);
  world_->TouchStructure();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
  // activeSelf_ but activeInHierarchy_ stays false, so no component is told.
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    world_->TouchStructure();
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (now) {
        world_->OnBecameActive(c);
      } else {
        world_->OnBecameInactive(c);
      }
    }
  }
  // Children follow their parent's components; a child with activeSelf_ false stays inactive
  // either way.
  for (size_t i = 0; i < transform_.children().size(); ++i) {
    transform_.children()[i]->gameObject()->RefreshActive(activeInHierarchy_);
  }
}

bool GameObject::SendMessage(std::string_view message) {
  bool handled = false;
  // There is no early exit, so later components get the message even after one has handled it.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->OnMessage(message)) handled = true;
  }
  return handled;
}

}  // namespace engine
