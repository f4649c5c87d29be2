#pragma once
#include <string>
#include <string_view>

namespace engine {

/// How an account identifier or key may appear in logs and traces: its first 4 characters and
/// its length, never more ("abcd… (16 characters)").
inline std::string MaskIdentifier(std::string_view id) {
  if (id.empty()) return "(empty)";
  std::string shown(id.substr(0, id.size() < 4 ? id.size() : 4));
  return shown + "\u2026 (" + std::to_string(id.size()) + " characters)";
}

}  // namespace engine
