#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class ComponentType;
class FieldSource;
class GameObject;
class Transform;
class World;

struct PrefabComponent {
  const ComponentType* type = nullptr;
  /// The designer values, keyed by field name.
  std::shared_ptr<const FieldSource> values;
  /// Where the component's object references start, from the template's root: the node the
  /// component's own template was placed at ("" for the root).
  std::string scope;
};

struct PrefabNode {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool persistent = false;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  std::vector<PrefabComponent> components;
  std::vector<PrefabNode> children;
};

/// An object template: a tree of objects with components and designer values, checked when
/// parsed so that instantiating it cannot fail on content.
///
/// Format (JSON): an object node is
///   {"name": "Player", "tag": "player", "layer": "Charactor", "active": true,
///    "persistent": false, "position": [x,y,z], "rotation": [x,y,z] (Euler degrees),
///    "scale": [x,y,z], "components": [{"type": "Rigidbody", "mass": 1}, ...],
///    "children": [ ...nodes... ]}
/// and the file holds the root node. Fields that reference objects of the same template give
/// their path from the root ("Body/Hand", "." for the root); fields that reference assets give
/// a resource path ("Material/unit1").
///
/// A node may be built from another template: {"template": "Characters/Player", "name": "P1",
/// "position": [...], "components": [{"type": "Player", "isSelf": true}]}. It is a copy of
/// that template's root with the node's own fields in place of the root's: listed components
/// change the designer values of the first component of their type (or are added when there
/// is none) and listed children are added. Inside such a node, object paths start at the node.
class Prefab : public Asset {
 public:
  /// Parses and checks a template. On failure returns none and sets `error` to a message
  /// naming `sourceName`, the object path and the field.
  static std::shared_ptr<Prefab> Parse(std::string_view text, const std::string& sourceName,
                                       std::string* error);

  const PrefabNode& root() const { return root_; }
  size_t objectCount() const { return objectCount_; }

  /// Builds a new copy under `parent` (none: the scene's root), keeping the template's local
  /// placement. Creation hooks run after the whole copy exists.
  GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
  /// Builds the root's children as top-level objects of the scene (a scene file is a template
  /// whose root only groups them); references then start with a top-level object's name.
  /// Creation hooks run after all of them exist, in their order.
  std::vector<GameObject*> InstantiateScene(World& world) const;

 private:
  PrefabNode root_;
  size_t objectCount_ = 0;
};

}  // namespace engine
