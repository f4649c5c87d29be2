// Identifiers in logs: enough to tell two apart, never the whole value, however short.
#include "engine/platform/sdk/Identifier.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MaskIdentifier, ShowsTheLengthAndAtMostAQuarterOfTheStart) {
  const struct {
    std::string id;
    std::string shown;
  } cases[] = {
      {"", "(empty)"},
      {"a", "\u2026 (1 characters)"},
      {"abc", "\u2026 (3 characters)"},
      {"tooshort", "to\u2026 (8 characters)"},
      {"0284a2f24603", "028\u2026 (12 characters)"},
      {"732ce1639cc75b50", "732c\u2026 (16 characters)"},
      {std::string(86, 'k'), "kkkk\u2026 (86 characters)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskIdentifier(c.id), c.shown) << c.id;
    if (!c.id.empty()) {
      const std::string masked = MaskIdentifier(c.id);
      EXPECT_LT(masked.find("\u2026"), c.id.size()) << "shown whole: " << c.id;
    }
  }
}

}  // namespace
}  // namespace engine
