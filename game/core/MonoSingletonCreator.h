#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/MonoSingletonPath.h"
#include "game/core/TypeNames.h"

/// Adopts or creates the component of a component singleton.
class MonoSingletonCreator {
 public:
  /// Set only by tests that run outside a game: objects are not made persistent and disposal
  /// destroys at once.
  static inline bool IsUnitTestMode = false;

  template <typename T>
  static T* CreateMonoSingleton() {
    engine::World* world = engine::World::current();
    // Outside a running game there is no scene to look in.
    if (!world) return nullptr;
    if (T* existing = world->FindObjectOfType<T>()) {
      existing->OnSingletonInit();
      return existing;
    }
    T* created = nullptr;
    if constexpr (requires { T::kMonoSingletonPath.PathInHierarchy(); }) {
      created = CreateComponentOnSceneObject<T>(
          std::string(T::kMonoSingletonPath.PathInHierarchy()), true);
    }
    if (!created) {
      engine::GameObject* go = world->CreateObject(ShortTypeName<T>());
      if (!IsUnitTestMode) go->SetPersistent(true);
      created = go->AddComponent<T>();  // creation hook runs here
    }
    created->OnSingletonInit();
    return created;
  }

  template <typename T>
  static T* CreateComponentOnSceneObject(const std::string& path, bool dontDestroy) {
    engine::GameObject* go = FindSceneObject(path, true, dontDestroy);
    if (!go) {
      go = engine::World::current()->CreateObject("Singleton of " + ShortTypeName<T>());
      if (dontDestroy && !IsUnitTestMode) go->SetPersistent(true);
    }
    return go->AddComponent<T>();
  }

  /// Walks (and with `build`, creates) a "/"-separated path of object names.
  static engine::GameObject* FindSceneObject(const std::string& path, bool build, bool dontDestroy);
  /// The same walk from `subPath[index]` below `root` (none: the scene's top level).
  static engine::GameObject* FindSceneObject(engine::GameObject* root,
                                             const std::vector<std::string>& subPath, size_t index,
                                             bool build, bool dontDestroy);
};
