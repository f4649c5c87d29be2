/*
 * Picks the known name with the fewest edits from an unknown one, ignoring case, and words it as
 * the tail of an error. The overload for strings only makes views of them and hands over to the
 * other, which measures each candidate with Distance.
 */
#include "engine/assets/DidYouMean.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits (insert, delete, change, swap two neighbours) between two names, ignoring case.
size_t Distance(std::string_view a, std::string_view b) {
  const size_t n = a.size(), m = b.size();
  // Rows i-2, i-1 and i of the edit table; the oldest is needed only for swapped neighbours.
  std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (size_t j = 0; j <= m; ++j) previous[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
      current[j] =
          std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    before.swap(previous);
    previous.swap(current);
  }
  // The swap has moved the last finished row here; for an empty `a` it is still the first row,
  // giving m.
  return previous[m];
}

}  // namespace

std::string DidYouMean(std::string_view unknown, const std::vector<std::string_view>& known) {
  // A third of the name may be wrong: "sped" is "speed", "x" is not "mass".
  const size_t allowed = std::max<size_t>(1, unknown.size() / 3);
  std::string_view best;
  size_t bestDistance = allowed + 1;
  for (std::string_view name : known) {
    if (name.empty() || name == unknown) continue;
    const size_t d = Distance(unknown, name);
    // On a tie the earlier name in `known` stays.
    if (d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  if (best.empty()) return {};
  return "; did you mean \"" + std::string(best) + "\"?";
}

std::string DidYouMean(std::string_view unknown, const std::vector<std::string>& known) {
  return DidYouMean(unknown, std::vector<std::string_view>(known.begin(), known.end()));
}

}  // namespace engine
