#pragma once
#include <filesystem>

namespace engine {

/// The user's data directory for this game: $XDG_DATA_HOME/hotbone when that is an
/// absolute path, otherwise ~/.local/share/hotbone. Empty when no home can be found.
/// Nothing is created here.
std::filesystem::path DataDir();

}  // namespace engine
