#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// What is wrong with a SQLite write-ahead log, or empty when it is absent, empty or sound.
///
/// SQLite itself ignores a log whose header or first frame is bad and carries on without
/// it, which silently loses everything the log held. A bad header, or a bad first frame that
/// is there in full, is damage; a frame cut short at the end, or frames of an older round of
/// the log behind the current ones, are what an interrupted or earlier write leaves and are
/// sound.
std::string WalDamage(const std::filesystem::path& wal);

}  // namespace engine
