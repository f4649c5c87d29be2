#pragma once
#include <string>

struct FloatExtensions {
  /// `n` in decimal with a comma between groups of `commaPos` digits ("-1,234,567"). Numbers of
  /// 2,100,000,000 or more in size come back without commas. A group size below 1 is treated
  /// as no grouping.
  static std::string FormatMoney(int n, int commaPos = 3);
};
