#pragma once
#include <memory>
#include <string>

namespace engine {

/// A designer field naming an asset by resource path; the loader resolves it.
template <typename T>
struct AssetRef {
  std::string path;
  std::shared_ptr<const T> asset;

  const T* get() const { return asset.get(); }
  const T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
};

}  // namespace engine
