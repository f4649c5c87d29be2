#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// The user's data directory for this program: $XDG_DATA_HOME/<name> when that is an
/// absolute path, otherwise ~/.local/share/<name>, with the program's name (ProgramNames.h).
/// Empty when no home can be found or the program has no name.
/// Nothing is created here.
std::filesystem::path DataDir();

/// What stands in the way of `dir` being a data directory that exists or can be made, named
/// as the user would look for it (a link to nowhere, a file in its place); empty when none.
/// Changes nothing.
std::string DataDirProblem(const std::filesystem::path& dir);

/// Creates `dir` and its parents when missing, the new directories readable by their owner
/// only. False, with `why`, when it is not a directory and cannot become one.
bool MakeDataDir(const std::filesystem::path& dir, std::string& why);

}  // namespace engine
