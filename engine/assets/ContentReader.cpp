/*
 * Loads a content file into a parsed document and gives the faults in it one wording. Reading and
 * parsing report a fault in ContentDocument::error, while the checks on parsed values throw a
 * ContentFault through RefuseContent. A caller starts from an empty ContentPlace, extends it on
 * the way down into members and elements, and hands it to each check, so that a fault names the
 * spot where it arose. The thrown message lacks the file name, which the catching code has to add.
 */
#include "engine/assets/ContentReader.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/DidYouMean.h"
#include "engine/assets/FieldCodec.h"

namespace engine {

using nlohmann::json;

// Leaves this place as it was and returns a longer one, so a single parent place can be extended
// for each of its children in turn.
ContentPlace ContentPlace::Then(std::string step) const {
  ContentPlace next;
  next.words_ = words_.empty() ? std::move(step) : words_ + ": " + step;
  return next;
}

ContentPlace ContentPlace::Field(std::string_view key) const {
  return Then("field \"" + std::string(key) + "\"");
}

ContentPlace ContentPlace::Element(size_t index) const {
  return Then("element " + std::to_string(index));
}

ContentPlace ContentPlace::Object(std::string_view path) const {
  return Then("object \"" + std::string(path) + "\"");
}

ContentPlace ContentPlace::Component(std::string_view type) const {
  return Then("component " + std::string(type));
}

// With no steps left from `from` on, the result is a copy of this place.
ContentPlace ContentPlace::Steps(const std::vector<JsonStep>& steps, size_t from) const {
  ContentPlace at = *this;
  for (size_t i = from; i < steps.size(); ++i) {
    at = steps[i].inList ? at.Element(steps[i].index) : at.Field(steps[i].key);
  }
  return at;
}

std::string ContentMessage(std::string_view file, const ContentPlace& at,
                           std::string_view problem) {
  std::string message(file);
  message += ": ";
  if (!at.root()) message += at.words() + ": ";
  message += problem;
  return message;
}

// Never returns, so the checks below can go on to use the value without an else; RequiredMember
// dereferences its pointer on that ground.
void RefuseContent(const ContentPlace& at, std::string_view problem) {
  throw ContentFault{at.root() ? std::string(problem) : at.words() + ": " + std::string(problem)};
}

std::string UnknownFieldProblem(std::string_view key, const std::vector<std::string_view>& known) {
  return "unknown field" + DidYouMean(key, known);
}

// nlohmann::json keeps members sorted by key, so the first unknown one is first by name, not by
// position in the file. The pointer leads to the key inside `object` and is valid only while that
// member exists. A value of another kind yields none, so its kind needs a check of its own.
const std::string* FirstUnknownField(const json& object,
                                     const std::vector<std::string_view>& known) {
  if (!object.is_object()) return nullptr;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) return &it.key();
  }
  return nullptr;
}

void RefuseUnknownFields(const json& object, const ContentPlace& at,
                         const std::vector<std::string_view>& known) {
  if (const std::string* key = FirstUnknownField(object, known)) {
    RefuseContent(at.Field(*key), UnknownFieldProblem(*key, known));
  }
}

std::string ContentKind(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
    case json::value_t::binary:
      return "a list";
    case json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

std::string ExpectedProblem(std::string_view what, const json& found) {
  return "expected " + std::string(what) + ", found " + ContentKind(found);
}

const json* ContentMember(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A member that is present but null passes here; the kind check on it then says "found null". An
// `object` of another kind ends as "missing" too.
const json& RequiredMember(const json& object, const ContentPlace& at, std::string_view key) {
  const json* member = ContentMember(object, key);
  if (!member) RefuseContent(at.Field(key), "missing");
  return *member;
}

const json& ContentObject(const json& value, const ContentPlace& at) {
  if (!value.is_object()) RefuseContent(at, ExpectedProblem("an object", value));
  return value;
}

const json& ContentList(const json& value, const ContentPlace& at) {
  if (!value.is_array()) RefuseContent(at, ExpectedProblem("a list", value));
  return value;
}

bool ContentBool(const json& value, const ContentPlace& at) {
  if (!value.is_boolean()) RefuseContent(at, ExpectedProblem("true or false", value));
  return value.get<bool>();
}

std::string ContentString(const json& value, const ContentPlace& at) {
  if (!value.is_string()) RefuseContent(at, ExpectedProblem("a string", value));
  return value.get<std::string>();
}

float ContentFloat(const json& value, const ContentPlace& at) {
  if (!value.is_number()) RefuseContent(at, ExpectedProblem("a number", value));
  const double d = value.get<double>();
  // Tested before the cast, because converting a double beyond the range of a float is undefined
  // in C++.
  if (!codec::FitsFloat(d)) RefuseContent(at, codec::FloatRangeError(d));
  return static_cast<float>(d);
}

double ContentNumber(const json& value, const ContentPlace& at, const FieldLimit& limit) {
  if (!value.is_number()) RefuseContent(at, ExpectedProblem(limit.Words(), value));
  const double d = value.get<double>();
  std::string problem;
  if (!limit.Check(d, problem)) RefuseContent(at, problem);
  return d;
}

// For 1 to 10, the value 12 is refused with "expected a whole number of 1 to 10, found 12". A
// number held as floating, even 3.0, fails the kind check first and ends in "found a number".
int64_t ContentWhole(const json& value, const ContentPlace& at, int64_t min, int64_t max) {
  const std::string what = "a whole number of " + std::to_string(min) +
                           (max == INT64_MAX ? " or more" : " to " + std::to_string(max));
  if (!value.is_number_integer()) RefuseContent(at, ExpectedProblem(what, value));
  // An unsigned number above INT64_MAX reads as negative as int64_t: refuse it as too large.
  const bool tooLarge =
      value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max);
  const int64_t n = value.get<int64_t>();
  if (tooLarge || n < min || n > max) {
    RefuseContent(at, "expected " + what + ", found " + value.dump());
  }
  return n;
}

ContentDocument ParseContentDocument(std::string_view text, std::string_view file) {
  ContentDocument doc;
  doc.parsed = JsonText::Parse(text);
  if (!doc.parsed.ok()) {
    // The steps in badNumber become the place; when there are none, the message is just the file
    // and the problem.
    doc.error = ContentMessage(file, ContentPlace().Steps(doc.parsed.badNumber), doc.parsed.error);
  }
  return doc;
}

ContentDocument ReadContentDocument(const std::string& file, long long maxBytes) {
  std::string text, error;
  bool missing = false;
  if (!ReadContentFile(file, text, error, &missing, maxBytes)) {
    ContentDocument doc;
    // The reader's error already begins with the file name, so it is passed on as it is;
    // ContentMessage would name the file twice.
    doc.error = std::move(error);
    doc.missing = missing;
    return doc;
  }
  return ParseContentDocument(text, file);
}

}  // namespace engine
