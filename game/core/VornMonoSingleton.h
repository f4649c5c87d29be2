#pragma once
#include <mutex>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/ISingleton.h"
#include "game/core/MonoSingletonCreator.h"

/// A behaviour component that exists once per type in the scene. The first access adopts the
/// component placed in the scene or creates a persistent object named like the class for it.
template <typename T>
class VornMonoSingleton : public engine::Component, public ISingleton {
 public:
  /// The component, or none once the application has begun to quit.
  static T* ins() {
    std::lock_guard<std::recursive_mutex> lock(mLock());
    if (mInstance || mApplicationQuit) return mInstance.get();
    // A creation hook of the new component may ask for it again (MainClient's reads the stored
    // progress, whose keys carry its project name): it is in the scene by then, so that call
    // gets it as it is, without making or initialising a second one.
    if (mCreating) return engine::World::current()->FindObjectOfType<T>(true);
    mCreating = true;
    T* made = MonoSingletonCreator::CreateMonoSingleton<T>();
    mCreating = false;
    mInstance = made;
    return made;
  }
  /// The component if it has been made, without making it.
  static T* existing() {
    std::lock_guard<std::recursive_mutex> lock(mLock());
    return mInstance.get();
  }
  static bool IsApplicationQuit() { return mApplicationQuit; }
  /// A new run in the same process (tests) starts before any quit.
  static void ResetApplicationQuit() { mApplicationQuit = false; }

  void OnSingletonInit() override {}

  virtual void Dispose() {
    engine::World* w = world();
    if (!MonoSingletonCreator::IsUnitTestMode) {
      w->Destroy(gameObject());  // the destruction hook forgets the instance
      return;
    }
    engine::Transform* top = transform()->root();
    mInstance.reset();
    w->DestroyImmediate(top->gameObject());
  }

  void OnApplicationQuit() override {
    mApplicationQuit = true;
    if (T* instance = mInstance.get()) {
      instance->world()->Destroy(instance->gameObject());
      mInstance.reset();
    }
  }

  void OnDestroy() override { mInstance.reset(); }

 protected:
  VornMonoSingleton() = default;

 private:
  static std::recursive_mutex& mLock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static inline engine::Ref<T> mInstance;
  static inline bool mApplicationQuit = false;
  static inline bool mCreating = false;  // under mLock
};
