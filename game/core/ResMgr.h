#pragma once
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/core/VornSingleton.h"

/// Loads object templates and assets by resource path. Keeps no cache of its own.
class ResMgr : public VornSingleton<ResMgr> {
 public:
  /// A new instance of the template at `name`, at the scene's root; none when there is none.
  engine::GameObject* GetObject(const std::string& name);
  /// The asset at `name` without instantiating it; none when missing or of another type.
  template <typename T>
  std::shared_ptr<const T> GetAssetCache(const std::string& name) {
    return engine::Resources::Load<T>(name);
  }

 private:
  friend class ObjectFactory;
  ResMgr() = default;
};
