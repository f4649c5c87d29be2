#pragma once
#include <string>
#include <string_view>

namespace engine {

/// How an account identifier or key may appear in logs and traces: its length and its first
/// characters, at most 4 and at most a quarter of it, so that a short or mistyped value is
/// never shown whole ("abcd… (16 characters)", "… (3 characters)").
inline std::string MaskIdentifier(std::string_view id) {
  if (id.empty()) return "(empty)";
  const size_t shown = id.size() / 4 < 4 ? id.size() / 4 : 4;
  return std::string(id.substr(0, shown)) + "\u2026 (" + std::to_string(id.size()) + " characters)";
}

}  // namespace engine
