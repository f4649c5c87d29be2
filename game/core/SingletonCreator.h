#pragma once
#include <memory>

#include "game/core/ObjectFactory.h"

class SingletonCreator {
 public:
  /// Builds T through the object factory, then runs its initialisation call.
  template <typename T>
  static std::unique_ptr<T> CreateSingleton() {
    std::unique_ptr<T> instance = ObjectFactory::CreateNonPublicConstructorObject<T>();
    instance->OnSingletonInit();
    return instance;
  }
};
