#pragma once
#include <string>

namespace engine {

/// Content files read through SDL's readers (SDL_RWFromFile): on a phone a relative path is
/// looked up in the app package's assets, where there are no POSIX files; elsewhere it reads
/// files as the POSIX reader does, with the same bytes and the same errors.
class SdlContentReader {
 public:
  /// Makes it the content reader of the process (SetContentReader).
  static void Use();
  /// ReadContentFile's contract.
  static bool Read(const std::string& file, std::string& text, std::string& error, bool* missing,
                   long long maxBytes);
};

}  // namespace engine
