#pragma once
#include <string>

namespace engine {

/// The largest assets are a few kilobytes; 16 MiB leaves designers room to spare.
inline constexpr long long kMaxContentBytes = 16ll * 1024 * 1024;

/// Reads a content file (a template, material, animator controller or settings) whole. Only a
/// regular file of at most `maxBytes` (a whole number of KiB) is read: a device, a pipe or an
/// enormous file named by mistake is refused with a reason instead of blocking or filling the
/// memory. Returns false with `error` saying why ("<file>: ..."); `missing` tells a file that
/// is not there from one that cannot be used.
bool ReadContentFile(const std::string& file, std::string& text, std::string& error,
                     bool* missing = nullptr, long long maxBytes = kMaxContentBytes);

/// How ReadContentFile gets at the bytes, with its contract. POSIX files are the default; a
/// platform whose assets are not files (a phone's app package) installs its own reader.
using ContentReader = bool (*)(const std::string& file, std::string& text, std::string& error,
                               bool* missing, long long maxBytes);

/// The reader for every run of the process; nullptr goes back to POSIX files. Set it before
/// the first run starts.
void SetContentReader(ContentReader reader);

/// The POSIX reader.
bool ReadPosixContentFile(const std::string& file, std::string& text, std::string& error,
                          bool* missing, long long maxBytes);

/// "larger than 16 MiB": the limit as the errors of every reader say it.
std::string ContentSizeWords(long long bytes);
/// Why a name that is there is not read: "it is a directory", "it is not a regular file".
const char* NotAFileWords(bool directory);

}  // namespace engine
