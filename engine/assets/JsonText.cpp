#include "engine/assets/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

using nlohmann::json;

// Follows the parser's position as keys and list indices, to say where a number overflowed.
class Locator final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) override {
    if (e.id == 406) {
      for (const Frame& f : frames_) {
        path.push_back(f.array ? JsonStep{{}, f.index, true} : JsonStep{f.key, 0, false});
      }
      badToken = token;
      end = position;
    }
    return false;
  }

  std::vector<JsonStep> path;
  std::string badToken;
  size_t end = 0;

 private:
  struct Frame {
    bool array;
    size_t index = 0;
    std::string key;
  };
  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Open(bool array) {
    frames_.push_back(Frame{array, 0, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return Value();
  }
  std::vector<Frame> frames_;
};

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ".
std::string Message(const json::exception& e) {
  std::string what = e.what();
  size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

// Whether lists and objects nest deeper than `limit` anywhere in the text.
bool NestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// The text with every number that a double cannot hold written as null, in one pass: a file
// with many of them must not be parsed once per number.
std::string BlankOverflows(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string token;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    size_t end = i + 1;
    if (c == '"') {
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      while (end < text.size() &&
             ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' || text[end] == 'e' ||
              text[end] == 'E' || text[end] == '+' || text[end] == '-')) {
        ++end;
      }
      token.assign(text.substr(i, end - i));
      if (std::isinf(std::strtod(token.c_str(), nullptr))) {
        out += "null";
        i = end;
        continue;
      }
    }
    out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

JsonText JsonText::Parse(std::string_view input) {
  JsonText out;
  if (NestsDeeperThan(input, kMaxDepth)) {
    out.error = "lists and objects nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return out;
  }
  std::string text;  // a copy only once a number has to be blanked out
  for (;;) {
    std::string_view current = text.empty() ? input : std::string_view(text);
    try {
      out.value = json::parse(current);
      return out;
    } catch (const json::parse_error& e) {
      out.value = json();
      out.error = "not valid JSON: " + Message(e);
      out.badNumber.clear();
      return out;
    } catch (const json::out_of_range&) {
      // Find where, then parse the rest with the number as null: the first one is reported.
      Locator where;
      json::sax_parse(current, &where);
      size_t at = where.badToken.empty() ? std::string_view::npos
                                         : current.rfind(where.badToken, where.end);
      if (at == std::string_view::npos) {
        out.error = "number out of range";
        return out;
      }
      if (out.badNumber.empty()) {
        out.badNumber = where.path;
        out.error = "number out of range (" + where.badToken + ")";
      }
      if (text.empty()) {
        text = BlankOverflows(input);  // the rest too: only the first is reported
      } else {
        text.replace(at, where.badToken.size(), "null");
      }
    }
  }
}

}  // namespace engine
