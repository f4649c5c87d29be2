#include "engine/sdlio/SdlContentReader.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/assets/ContentFile.h"

namespace engine {

void SdlContentReader::Use() { SetContentReader(&SdlContentReader::Read); }

bool SdlContentReader::Read(const std::string& file, std::string& text, std::string& error,
                            bool* missing, long long maxBytes) {
  if (missing) *missing = false;
  const std::string cannot = file + ": cannot be read: ";
  // Where the name is a file on disk, only a regular one is opened: SDL opens with stdio, which
  // blocks on a FIFO. A name that is not on disk may still be one of the package's assets.
  struct stat st {};
  errno = 0;
  const bool onDisk = ::stat(file.c_str(), &st) == 0;
  const int statErrno = errno;
  if (onDisk && !S_ISREG(st.st_mode)) {
    error = cannot + NotAFileWords(S_ISDIR(st.st_mode));
    return false;
  }
  errno = 0;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    // stdio's reason where SDL looked on disk; SDL's own where it looked in the package.
    const int why = errno ? errno : statErrno;
    if (missing) *missing = why == ENOENT;
    error = cannot + (why ? std::strerror(why) : SDL_GetError());
    return false;
  }
  bool ok = false;
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0) {
    error = cannot + NotAFileWords(false);
  } else if (size > maxBytes) {
    error = cannot + "larger than " + ContentSizeWords(maxBytes);
  } else {
    text.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < text.size()) {
      const size_t n = SDL_RWread(rw, text.data() + got, 1, text.size() - got);
      if (n == 0) break;
      got += n;
    }
    text.resize(got);  // a file that shrank while read is read as it now is
    ok = true;
  }
  SDL_RWclose(rw);
  return ok;
}

}  // namespace engine
