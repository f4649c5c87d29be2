/*
 * Finds a named descendant by recursion, testing a node's direct children before descending into
 * them.
 */
#include "game/core/TransformExtensions.h"

#include "engine/scene/GameObject.h"

engine::Transform* TransformExtensions::GetChildByName(engine::Transform* root,
                                                       std::string_view name) {
  if (!root) return nullptr;
  for (engine::Transform* child : root->children()) {
    if (child->gameObject()->name() == name) return child;
  }
  // With children A and B, a match deep under A wins over a direct child of B.
  for (engine::Transform* child : root->children()) {
    if (engine::Transform* found = GetChildByName(child, name)) return found;
  }
  return nullptr;
}
