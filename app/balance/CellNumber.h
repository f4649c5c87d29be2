#pragma once
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

/// A whole cell of a CSV file as a number: false unless all of it is one. Integers and, where
/// the C++ library has it (not emscripten's libc++ 14), reals go through std::from_chars;
/// there reals go through strtod, which reads the same text to the same value in the "C"
/// locale the program runs in.
template <typename T>
bool CellNumber(std::string_view cell, T& value) {
  if (cell.empty()) return false;
  const char* end = cell.data() + cell.size();
#ifdef _LIBCPP_VERSION
  if constexpr (std::is_floating_point_v<T>) {
    // strtod would skip leading blanks and read "inf" and hex, which from_chars refuses.
    if (cell.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
    const std::string text(cell);
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size()) return false;
    value = static_cast<T>(v);
    return true;
  } else
#endif
  {
    auto [ptr, ec] = std::from_chars(cell.data(), end, value);
    return ec == std::errc() && ptr == end;
  }
}
