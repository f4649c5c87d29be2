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

}  // namespace engine
