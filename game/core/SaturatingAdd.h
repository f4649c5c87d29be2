#pragma once
#include <limits>

/// a + b, held at the int limits instead of wrapping round: a stored level or gold count at
/// its limit stays there.
inline int SaturatingAdd(int a, int b) {
  int sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
