/*
 * Writes a set of files in two phases: each text goes in full to a hidden temporary in the target
 * directory, and only when all are written are they renamed to their final names. The first
 * failure stops the work, sets `error` and removes the temporaries that remain.
 */
#include "app/balance/ReportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  // The umask can take bits away from the mode given to open, so the mode is set again here.
  bool ok = ::fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal can interrupt a write before any byte is written; the same bytes are then tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the caller renames the file over the old one.
  ok = ok && ::fsync(fd) == 0;
  if (!ok) error = path + ": " + std::strerror(errno);
  // Closing can report a late write error. An earlier error keeps its message.
  if (::close(fd) != 0 && ok) {
    error = path + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool WriteReportFiles(const std::string& dir,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    if (fs::exists(dir, ec)) {
      error = dir + ": not a directory";
      return false;
    }
    fs::create_directories(dir, ec);
    if (!ec) fs::permissions(dir, fs::perms(0755), ec);
    if (ec) {
      error = dir + ": cannot be made: " + ec.message();
      return false;
    }
  }
  // The process id keeps two runs writing to the same directory from sharing temporaries.
  const std::string suffix = ".tmp" + std::to_string(::getpid());
  std::vector<std::string> temps;
  bool ok = true;
  for (const auto& [name, text] : files) {
    temps.push_back((fs::path(dir) / ("." + name + suffix)).string());
    if (!WriteWhole(temps.back(), text, error)) {
      ok = false;
      break;
    }
  }
  for (size_t i = 0; ok && i < files.size(); ++i) {
    const std::string target = (fs::path(dir) / files[i].first).string();
    if (::rename(temps[i].c_str(), target.c_str()) != 0) {
      error = target + ": " + std::strerror(errno);
      ok = false;
    }
  }
  if (!ok) {
    // The list includes the file whose write failed. Names already renamed no longer exist, so
    // unlinking them does nothing.
    for (const std::string& t : temps) ::unlink(t.c_str());
  }
  return ok;
}
