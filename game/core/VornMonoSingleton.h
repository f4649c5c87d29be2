#pragma once
#include <mutex>

#include "engine/run/RunContext.h"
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
    State& s = Of();
    std::lock_guard<std::recursive_mutex> lock(s.mLock);
    if (s.mInstance || s.mApplicationQuit) return s.mInstance.get();
    // A creation hook of the new component may ask for it again (MainClient's reads the stored
    // progress, whose keys carry its project name): it is in the scene by then, so that call
    // gets it as it is, without making or initialising a second one.
    if (s.mCreating) return engine::World::current()->FindObjectOfType<T>(true);
    s.mCreating = true;
    T* made = MonoSingletonCreator::CreateMonoSingleton<T>();
    s.mCreating = false;
    s.mInstance = made;
    return made;
  }
  /// The component if it has been made, without making it.
  static T* existing() {
    State& s = Of();
    std::lock_guard<std::recursive_mutex> lock(s.mLock);
    return s.mInstance.get();
  }
  static bool IsApplicationQuit() { return Of().mApplicationQuit; }
  /// A new run on the same run context (tests) starts before any quit.
  static void ResetApplicationQuit() { Of().mApplicationQuit = false; }

  void OnSingletonInit() override {}

  virtual void Dispose() {
    engine::World* w = world();
    if (!MonoSingletonCreator::IsUnitTestMode) {
      w->Destroy(gameObject());  // the destruction hook forgets the instance
      return;
    }
    engine::Transform* top = transform()->root();
    Of().mInstance.reset();
    w->DestroyImmediate(top->gameObject());
  }

  void OnApplicationQuit() override {
    State& s = Of();
    s.mApplicationQuit = true;
    if (T* instance = s.mInstance.get()) {
      instance->world()->Destroy(instance->gameObject());
      s.mInstance.reset();
    }
  }

  void OnDestroy() override { Of().mInstance.reset(); }

 protected:
  VornMonoSingleton() = default;

 private:
  // Once per run: the component of the run bound to the calling thread.
  struct State {
    std::recursive_mutex mLock;
    engine::Ref<T> mInstance;
    bool mApplicationQuit = false;
    bool mCreating = false;  // under mLock
  };
  static State& Of() { return engine::RunContext::Current().Local<State>(); }
};
