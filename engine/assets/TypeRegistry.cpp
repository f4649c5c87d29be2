/*
 * Holds the look-ups behind the component types that templates name. Register fills two maps: the
 * one by name owns each type, the one by type_index points at the same object. Find serves either
 * key and gives null when nothing matches, which NameOf turns into an empty name.
 */
#include "engine/assets/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  for (const auto& f : fields_) {
    // The pointer leads into the field vector, so adding a field to the type can invalidate it.
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::vector<std::string> ComponentType::FieldNames() const {
  std::vector<std::string> names;
  for (const auto& f : fields_) names.push_back(f.name);
  return names;
}

const Component& ComponentType::prototype() const {
  // Runs on several threads may ask at once.
  std::call_once(prototypeMade_, [this] { prototype_ = factory_(); });
  return *prototype_;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : byName_) names.push_back(name);
  return names;
}

std::string_view TypeRegistry::NameOf(const Component& c) const {
  const ComponentType* t = Find(std::type_index(typeid(c)));
  // The view refers to the registered type's own string and is valid only as long as that type.
  return t ? std::string_view(t->name()) : std::string_view();
}

}  // namespace engine
