#pragma once
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

/// Where the objects and components of a cloned tree went. References read from the original
/// are mapped through it: a target inside the tree becomes its copy, a target outside the tree
/// stays as it is, and a target inside the tree that was not copied becomes none (pointing it
/// back into the original tree would tie the copy to the original).
class CloneMap {
 public:
  void Add(const GameObject* original, GameObject* copy) { objects_[original] = copy; }
  /// `copy` none: the component was left out of the clone.
  void Add(const Component* original, Component* copy) { components_[original] = copy; }

  GameObject* Map(GameObject* target) const {
    auto it = objects_.find(target);
    return it == objects_.end() ? target : it->second;
  }
  Component* Map(Component* target) const {
    auto it = components_.find(target);
    return it == components_.end() ? target : it->second;
  }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

}  // namespace engine
