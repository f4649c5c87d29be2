#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "game/core/ISingleton.h"
#include "game/core/SingletonCreator.h"

/// A plain object that exists once per type and is created on first access. T derives from
/// VornSingleton<T>, keeps its parameterless constructor private and befriends ObjectFactory.
template <typename T>
class VornSingleton : public ISingleton {
 public:
  /// The instance, created on first access. Creation failures reach the caller and leave the
  /// instance absent.
  static T* ins() {
    std::lock_guard<std::mutex> lock(mLock());
    if (!mInstance) mInstance = SingletonCreator::CreateSingleton<T>();
    return mInstance.get();
  }

  void OnSingletonInit() override {}

  /// Forgets the instance; the next access creates a new one. The old object is kept until the
  /// process ends, so callers still holding it never see freed memory.
  virtual void Dispose() {
    std::lock_guard<std::mutex> lock(mLock());
    if (mInstance) Retired().push_back(std::move(mInstance));
  }

 protected:
  VornSingleton() = default;

 private:
  static std::mutex& mLock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::unique_ptr<T>>& Retired() {
    static std::vector<std::unique_ptr<T>> retired;
    return retired;
  }
  static inline std::unique_ptr<T> mInstance;
};
