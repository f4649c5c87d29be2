#pragma once
#include <string>

namespace engine {

/// Something loaded from a resource path and shared through the resource cache.
class Asset {
 public:
  virtual ~Asset() = default;
  /// Resource path it was loaded from, e.g. "Material/unit1".
  std::string path;
};

}  // namespace engine
