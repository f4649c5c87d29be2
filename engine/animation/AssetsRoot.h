#pragma once
#include <string>

namespace engine {

/// The assets folder: $HOTBONE_ASSETS when set, else $HOTBONE_SOURCE_DIR/assets, else ./assets.
std::string AssetsRoot();

}  // namespace engine
