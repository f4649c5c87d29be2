#pragma once
#include <string_view>

#include "engine/scene/Transform.h"

struct TransformExtensions {
  /// The first descendant named `name`, active or not: all direct children of a node are
  /// examined before any grandchild below it, subtrees in child order. `root` itself never
  /// matches.
  static engine::Transform* GetChildByName(engine::Transform* root, std::string_view name);
};
