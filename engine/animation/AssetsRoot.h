#pragma once
#include <string>

namespace engine {

/// The assets folder: $HOTBONE_ASSETS when set, else $HOTBONE_SOURCE_DIR/assets, else the
/// folder the executable configured, else ./assets (the resource loader's root).
std::string AssetsRoot();

}  // namespace engine
