#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The result of parsing a designer file. A number too large for a double is a bad value, not
/// bad syntax: the document is still parsed (with null in its place) and `badNumber` locates
/// it, so that loaders can name the object and field like for any other bad value.
struct JsonText {
  nlohmann::json value;
  /// Empty when the text parsed cleanly.
  std::string error;
  /// Keys and list indices down to the first number out of range; empty for syntax errors.
  std::vector<std::string> badNumber;

  static JsonText Parse(std::string_view text);
  bool ok() const { return error.empty(); }
};

}  // namespace engine
