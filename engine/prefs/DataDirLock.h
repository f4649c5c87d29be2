#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// One game at a time per data directory: an exclusive lock on "<name>.lock" inside it, with
/// the program's name (ProgramNames.h),
/// held for the object's lifetime and released by the system when the process ends, however
/// it ends. The file keeps the holder's process id, so that a refused game can name it.
class DataDirLock {
 public:
  /// The lock file's name.
  static std::string FileName();

  /// Tries once, without waiting. `dir` must exist.
  explicit DataDirLock(const std::filesystem::path& dir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  /// Another process holds the lock.
  bool busy() const { return busy_; }
  /// What the refusal says: "another game (process N) holds the data directory D".
  const std::string& message() const { return message_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string message_;
};

}  // namespace engine
