/*
 * Prints into a stack buffer first and, only when the text is too long for it, again into a string
 * of the length the first try reported.
 */
#include "app/balance/TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace balance_report {

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string longer(static_cast<size_t>(n) + 1, '\0');
  // The first print used up `args`, so it is started afresh.
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  longer.pop_back();
  return longer;
}

}  // namespace balance_report
