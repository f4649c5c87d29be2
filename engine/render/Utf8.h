#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

/// Reads UTF-8 one code point at a time. A malformed sequence (a stray continuation byte, a
/// byte that never starts one, an overlong form, a surrogate, a value past U+10FFFF, or a
/// sequence cut short) reads as one U+FFFD: the longest start of a valid sequence is taken as
/// one bad sequence, and the byte that broke it starts the next read. Never reads past the end.
struct Utf8 {
  static constexpr char32_t kReplacement = 0xFFFD;

  /// The code point at `pos`, moving `pos` past it. `pos` must be below `text.size()`.
  static char32_t Next(std::string_view text, size_t& pos);
  /// Code points in `text`, a bad sequence counting as one.
  static size_t Length(std::string_view text);
  /// Columns a code point takes where a Latin letter takes one: two for the wide characters
  /// of Chinese, Japanese and Korean, which are drawn about a square each.
  static int Columns(char32_t codePoint);
  /// Columns of a whole text.
  static size_t Columns(std::string_view text);
  /// The end of the longest start of `text` that takes at most `columns`, as a byte offset
  /// that never falls inside a character.
  static size_t FitColumns(std::string_view text, size_t columns);
};

}  // namespace engine
