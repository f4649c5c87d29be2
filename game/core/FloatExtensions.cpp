/*
 * Builds the text from the last digit backwards, putting a comma in front of each full group.
 */
#include "game/core/FloatExtensions.h"

std::string FloatExtensions::FormatMoney(int n, int commaPos) {
  std::string s = std::to_string(n);
  if (n >= 2100000000 || n <= -2100000000 || commaPos < 1) return s;
  std::string result;
  result.reserve(s.size() + s.size() / static_cast<size_t>(commaPos));
  int group = 0;
  for (size_t i = s.size(); i-- > 0;) {
    result.insert(result.begin(), s[i]);
    if (s[i] != '-') ++group;
    // Looks one character ahead, so -123456 becomes -123,456 and not -,123,456.
    if (group == commaPos && i > 0 && s[i - 1] != '-') {
      result.insert(result.begin(), ',');
      group = 0;
    }
  }
  return result;
}
