#include "engine/assets/Clone.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

struct ComponentCopy {
  const Component* from;
  Component* to;
  const ComponentType* type;
  const std::string* path;
};

class TreeCopier {
 public:
  explicit TreeCopier(World& world) : world_(world) {}

  GameObject* Copy(const GameObject& original, Transform* parent, const std::string& path) {
    paths_.push_back(std::make_unique<std::string>(path));
    const std::string* where = paths_.back().get();
    GameObject* copy = world_.CreateObject(original.name(), parent);
    // Inactive before any component arrives, so that none of them wakes up early.
    if (!original.activeSelf()) copy->SetActive(false);
    copy->SetTag(original.tag());
    copy->SetLayer(original.layer());
    copy->SetPersistent(original.persistent());
    const Transform* from = original.transform();
    Transform* to = copy->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    map_.Add(&original, copy);

    for (const auto& c : original.components()) {
      const Component& component = *c;
      const ComponentType* type = TypeRegistry::Global().Find(std::type_index(typeid(component)));
      if (!type) {
        Log::Warn("clone of object \"" + *where + "\": component of unregistered type " +
                  typeid(component).name() + " left out");
        map_.Add(c.get(), nullptr);
        continue;
      }
      auto fresh = type->Create();
      fresh->SetEnabled(c->enabled());
      Component* added = copy->AddComponent(std::move(fresh));
      map_.Add(c.get(), added);
      components_.push_back({c.get(), added, type, where});
    }
    // Index loop over a list that no copy touches: copies are built beside the original.
    const auto& children = from->children();
    for (size_t i = 0; i < children.size(); ++i) {
      const GameObject& child = *children[i]->gameObject();
      Copy(child, to, path + "/" + child.name());
    }
    return copy;
  }

  /// Every object and component exists now, so references can be mapped.
  void CopyFields() const {
    for (const ComponentCopy& c : components_) {
      for (const FieldInfo& field : c.type->fields()) {
        if (field.copy) {
          field.copy(*c.from, *c.to, map_);
        } else {
          Log::Warn("clone of object \"" + *c.path + "\": field \"" + field.name + "\" of " +
                    c.type->name() + " cannot be copied and keeps its default");
        }
      }
    }
  }

 private:
  World& world_;
  CloneMap map_;
  std::vector<ComponentCopy> components_;
  std::vector<std::unique_ptr<std::string>> paths_;
};

}  // namespace

GameObject* Clone(const GameObject& original, Transform* parent) {
  World& world = *original.world();
  TreeCopier copier(world);
  world.BeginCreationBatch();
  // Built beside the original first, so that the copy's world placement is the original's and
  // a parent inside the original's own tree cannot make the copy walk into itself.
  Transform* beside = original.transform()->parent();
  GameObject* root = copier.Copy(original, beside, original.name());
  if (parent != beside) root->transform()->SetParent(parent, true);
  copier.CopyFields();
  world.EndCreationBatch();
  return root;
}

}  // namespace engine
