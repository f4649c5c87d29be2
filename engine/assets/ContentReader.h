#pragma once
// The one way every content file is read and every fault in it is worded: templates,
// materials, animator controllers, the sound and effect banks, project settings, pointer
// scripts, service settings and balance studies all go through here.
//
// A fault reads "<file>: <place>: <problem>", the place a chain of steps from the document's
// root: `object "Arena/Guard": component Guard: field "maxSpeed"` in a template,
// `field "states": element 1: field "length"` elsewhere. An unknown field is refused with the
// nearest known name: `field "sped": unknown field; did you mean "speed"?`. A value of the
// wrong kind says what was wanted and what was found: `expected a number, found a string`.
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/ContentFile.h"
#include "engine/assets/FieldLimit.h"
#include "engine/assets/JsonText.h"

namespace engine {

/// Where a value sits in a content file, in the words of content errors.
class ContentPlace {
 public:
  ContentPlace() = default;
  /// A member, by its key: `field "speed"`.
  ContentPlace Field(std::string_view key) const;
  /// A list element, by its place from 0: `element 2`.
  ContentPlace Element(size_t index) const;
  /// A template object, by its path of names from the root: `object "Arena/Guard"`.
  ContentPlace Object(std::string_view path) const;
  /// A component of a template object, by its type: `component Guard`.
  ContentPlace Component(std::string_view type) const;
  /// Each step in turn.
  ContentPlace Steps(const std::vector<JsonStep>& steps, size_t from = 0) const;

  bool root() const { return words_.empty(); }
  /// Empty at the root.
  const std::string& words() const { return words_; }

 private:
  ContentPlace Then(std::string step) const;
  std::string words_;
};

/// "<file>: <place>: <problem>" (no place at the root).
std::string ContentMessage(std::string_view file, const ContentPlace& at, std::string_view problem);

/// A fault found while reading parsed content; `message` is "<place>: <problem>" and the code
/// that knows the file puts its name in front.
struct ContentFault {
  std::string message;
};

/// Throws the fault at `at`.
[[noreturn]] void RefuseContent(const ContentPlace& at, std::string_view problem);

/// `unknown field; did you mean "x"?` for a key that is not one of `known`.
std::string UnknownFieldProblem(std::string_view key, const std::vector<std::string_view>& known);
/// The first member of `object` not in `known`, or none.
const std::string* FirstUnknownField(const nlohmann::json& object,
                                     const std::vector<std::string_view>& known);
/// Refuses the first member of `object` not in `known`, at its own field.
void RefuseUnknownFields(const nlohmann::json& object, const ContentPlace& at,
                         const std::vector<std::string_view>& known);

/// The kind of a value as errors name it: "null", "a boolean", "a number", "a string",
/// "a list", "an object".
std::string ContentKind(const nlohmann::json& value);
/// `expected <what>, found <kind>`.
std::string ExpectedProblem(std::string_view what, const nlohmann::json& found);

/// The member `key`, or none.
const nlohmann::json* ContentMember(const nlohmann::json& object, std::string_view key);
/// The member `key`; refused as missing (`field "key": missing`) when absent.
const nlohmann::json& RequiredMember(const nlohmann::json& object, const ContentPlace& at,
                                     std::string_view key);

// Values of one kind, refused at `at` with ExpectedProblem when of another.
const nlohmann::json& ContentObject(const nlohmann::json& value, const ContentPlace& at);
const nlohmann::json& ContentList(const nlohmann::json& value, const ContentPlace& at);
bool ContentBool(const nlohmann::json& value, const ContentPlace& at);
std::string ContentString(const nlohmann::json& value, const ContentPlace& at);
/// A number a float holds (the range is part of the problem when it does not).
float ContentFloat(const nlohmann::json& value, const ContentPlace& at);
/// A number within `limit`, refused in FieldLimit's words when outside.
double ContentNumber(const nlohmann::json& value, const ContentPlace& at,
                     const FieldLimit& limit = {});
/// A whole number from `min` to `max`.
int64_t ContentWhole(const nlohmann::json& value, const ContentPlace& at, int64_t min, int64_t max);

/// A content file read whole by ReadContentFile and parsed by JsonText, with the fault worded
/// as above: the file cannot be read, is not valid JSON, or holds a number out of range.
struct ContentDocument {
  JsonText parsed;
  /// Empty when the file was read and parsed.
  std::string error;
  /// The file is not there (a missing optional file is no fault).
  bool missing = false;
  bool ok() const { return error.empty(); }
  const nlohmann::json& value() const { return parsed.value; }
};

/// Reads and parses `file`; `maxBytes` as for ReadContentFile.
ContentDocument ReadContentDocument(const std::string& file, long long maxBytes = kMaxContentBytes);
/// Parses text already read from `file` (its name only words the fault).
ContentDocument ParseContentDocument(std::string_view text, std::string_view file);

}  // namespace engine
