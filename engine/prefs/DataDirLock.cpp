#include "engine/prefs/DataDirLock.h"
#include "engine/program/ProgramNames.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace engine {

std::string DataDirLock::FileName() {
  const std::string& name = ProgramNames::Get().name;
  return (name.empty() ? "data" : name) + ".lock";
}

DataDirLock::DataDirLock(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / FileName();
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A read-only directory cannot take a new lock file, and nothing can be saved in it
  // either; one that has the file can still be locked through a read-only descriptor.
  if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) return;
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    // Who holds it, for the message of a game that is refused.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
      // The lock holds without the note.
    }
    return;
  }
  busy_ = errno == EWOULDBLOCK;
  char text[32] = {};
  const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
  const long holder = n > 0 ? std::strtol(text, nullptr, 10) : 0;
  ::close(fd_);
  fd_ = -1;
  if (!busy_) return;
  message_ = "another game" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : "") +
             " holds the data directory " + dir.string() + "; one game at a time may use it";
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
