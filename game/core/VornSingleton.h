#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/run/RunContext.h"
#include "game/core/ISingleton.h"
#include "game/core/SingletonCreator.h"

/// A plain object that exists once per type and is created on first access. T derives from
/// VornSingleton<T>, keeps its parameterless constructor private and befriends ObjectFactory.
/// Once per run: the instance belongs to the run bound to the calling thread and goes with it.
template <typename T>
class VornSingleton : public ISingleton {
 public:
  /// The instance, created on first access. Creation failures reach the caller and leave the
  /// instance absent.
  static T* ins() {
    State& s = Of();
    std::lock_guard<std::mutex> lock(s.mLock);
    if (!s.mInstance) s.mInstance = SingletonCreator::CreateSingleton<T>();
    return s.mInstance.get();
  }

  void OnSingletonInit() override {}

  /// Forgets the instance; the next access creates a new one. The old object is kept until the
  /// run ends, so callers still holding it never see freed memory.
  virtual void Dispose() {
    State& s = Of();
    std::lock_guard<std::mutex> lock(s.mLock);
    if (s.mInstance) s.retired.push_back(std::move(s.mInstance));
  }

 protected:
  VornSingleton() = default;

 private:
  struct State {
    std::mutex mLock;
    std::unique_ptr<T> mInstance;
    std::vector<std::unique_ptr<T>> retired;
  };
  static State& Of() { return engine::RunContext::Current().Local<State>(); }
};
