/*
 * Resolves a resource path to a template and places a new copy in the current world.
 */
#include "game/core/ResMgr.h"

#include "engine/scene/World.h"

engine::GameObject* ResMgr::GetObject(const std::string& name) {
  engine::World* world = engine::World::current();
  auto prefab = engine::Resources::LoadPrefab(name);
  if (!world || !prefab) return nullptr;
  return prefab->Instantiate(*world);
}
