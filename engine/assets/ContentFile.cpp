/*
 * Reads a content file whole into a string through a replaceable reader, with the POSIX one as the
 * default. Failures come back as false with a message that starts with the file name, and the
 * caller's text is then left as it was.
 */
#include "engine/assets/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::atomic<ContentReader> gReader{nullptr};

}  // namespace

std::string ContentSizeWords(long long bytes) {
  const long long kib = bytes / 1024;
  // Whole mebibytes are worded as MiB, others as KiB: 2097152 bytes give "2 MiB", 1572864 give
  // "1536 KiB".
  return kib % 1024 == 0 ? std::to_string(kib / 1024) + " MiB" : std::to_string(kib) + " KiB";
}

const char* NotAFileWords(bool directory) {
  return directory ? "it is a directory" : "it is not a regular file";
}

void SetContentReader(ContentReader reader) { gReader.store(reader, std::memory_order_release); }

bool ReadContentFile(const std::string& file, std::string& text, std::string& error, bool* missing,
                     long long maxBytes) {
  const ContentReader reader = gReader.load(std::memory_order_acquire);
  return (reader ? reader : &ReadPosixContentFile)(file, text, error, missing, maxBytes);
}

bool ReadPosixContentFile(const std::string& file, std::string& text, std::string& error,
                          bool* missing, long long maxBytes) {
  if (missing) *missing = false;
  // Opened without blocking, so that a FIFO in the assets folder cannot stall the load.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Only ENOENT counts as missing, so a caller can tell an absent file from one that exists but
    // cannot be opened.
    if (missing) *missing = errno == ENOENT;
    error = file + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  // Checks the open descriptor, not the path, so the file examined is the one read even if the
  // path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = file + ": cannot be read: " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = file + ": cannot be read: " + NotAFileWords(S_ISDIR(st.st_mode));
  } else if (st.st_size > maxBytes) {
    error = file + ": cannot be read: larger than " + ContentSizeWords(maxBytes);
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      // One read may return fewer bytes than asked for, so the loop continues from what it has, up
      // to the size taken above.
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);  // a file that shrank while read is read as it now is
    ok = true;
  }
  ::close(fd);
  return ok;
}

}  // namespace engine
