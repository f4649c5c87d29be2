#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One step down a document: a member, by its key, or a list element, by its place. A key may
/// itself be digits, so the two are told apart here and not by the text. ContentPlace words
/// them for errors.
struct JsonStep {
  std::string key;  ///< empty for a list element
  size_t index = 0;
  bool inList = false;
  /// The key, or the place as digits.
  std::string text() const { return inList ? std::to_string(index) : key; }
};

/// The result of parsing a designer file. A number too large for a double is a bad value, not
/// bad syntax: the document is still parsed (with null in its place) and `badNumber` locates
/// it, so that loaders can name the object and field like for any other bad value.
struct JsonText {
  /// Far deeper than any designer file; the readers of parsed values recurse, and a deeper
  /// document would run them out of stack. [Limit: lists and objects within each other]
  static constexpr size_t kMaxDepth = 256;

  nlohmann::json value;
  /// Empty when the text parsed cleanly.
  std::string error;
  /// The steps down to the first number out of range; empty for syntax errors.
  std::vector<JsonStep> badNumber;

  static JsonText Parse(std::string_view text);
  bool ok() const { return error.empty(); }
};

}  // namespace engine
