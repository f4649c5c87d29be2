#include "engine/animation/AssetsRoot.h"

#include <cstdlib>

namespace engine {

std::string AssetsRoot() {
  if (const char* assets = std::getenv("HOTBONE_ASSETS"); assets && *assets) return assets;
  if (const char* source = std::getenv("HOTBONE_SOURCE_DIR"); source && *source) {
    return std::string(source) + "/assets";
  }
  return "./assets";
}

}  // namespace engine
