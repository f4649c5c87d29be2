#include "app/InputScript.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The whole file, or false with `error` set. Only regular files: a directory, a device or a
// pipe is not a script, and /dev/zero would never end.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec) {
    error = path + ": cannot be read: " + ec.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = path + ": is a directory, not a pointer script";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = path + ": is not a regular file";
    return false;
  }
  uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxInputScriptBytes) {
    error = path + (ec ? ": cannot be read: " + ec.message()
                       : ": too large (" + std::to_string(size) + " bytes; at most " +
                             std::to_string(kMaxInputScriptBytes) + ")");
    return false;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": cannot be read: " + std::strerror(errno);
      return false;
    }
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size) {
      error = path + ": cannot be read to the end";
      return false;
    }
  } catch (const std::exception& e) {
    error = path + ": cannot be read: " + e.what();
    return false;
  }
  return true;
}

// One event into `source`; false with `error` naming the field.
bool AddEvent(const json& e, engine::ScriptedPointerSource& source, std::string& error) {
  if (!e.is_object()) {
    error = "expected an object {\"frame\", \"op\", \"x\", \"y\"}";
    return false;
  }
  for (auto it = e.begin(); it != e.end(); ++it) {
    const std::string& k = it.key();
    if (k != "frame" && k != "op" && k != "x" && k != "y") {
      error = "field \"" + k + "\": unknown field";
      return false;
    }
  }
  auto field = [&](const char* key) -> const json* {
    auto it = e.find(key);
    if (it == e.end()) error = std::string("field \"") + key + "\": missing";
    return it == e.end() ? nullptr : &*it;
  };
  const json* frame = field("frame");
  if (!frame) return false;
  if (!frame->is_number_integer() ||
      (frame->is_number_unsigned() && frame->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) ||
      frame->get<int64_t>() < 0) {
    error = "field \"frame\": expected a whole number of 0 or more";
    return false;
  }
  float xy[2];
  const char* axes[] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    const json* v = field(axes[i]);
    if (!v) return false;
    if (!v->is_number() || !engine::codec::FitsFloat(v->get<double>())) {
      error =
          std::string("field \"") + axes[i] + "\": " +
          (v->is_number() ? engine::codec::FloatRangeError(v->get<double>()) : "expected a number");
      return false;
    }
    xy[i] = v->get<float>();
  }
  const json* op = field("op");
  if (!op) return false;
  int64_t f = frame->get<int64_t>();
  engine::Vec2 px{xy[0], xy[1]};
  std::string name = op->is_string() ? op->get<std::string>() : std::string();
  if (name == "down") {
    source.Down(f, px);
  } else if (name == "move") {
    source.Move(f, px);
  } else if (name == "up") {
    source.Up(f, px);
  } else {
    error = "field \"op\": expected \"down\", \"move\" or \"up\"";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error) {
  std::string text;
  if (!ReadScript(path, text, error)) return nullptr;
  engine::JsonText parsed = engine::JsonText::Parse(text);
  if (!parsed.ok()) {
    error = path + ": ";
    const auto& at = parsed.badNumber;
    if (at.size() >= 1) error += "event " + at[0] + ": ";
    if (at.size() >= 2) error += "field \"" + at[1] + "\": ";
    error += parsed.error;
    return nullptr;
  }
  if (!parsed.value.is_array()) {
    error = path + ": expected a JSON list of pointer events, found " +
            std::string(parsed.value.type_name());
    return nullptr;
  }
  auto source = std::make_unique<engine::ScriptedPointerSource>();
  for (size_t i = 0; i < parsed.value.size(); ++i) {
    std::string problem;
    if (!AddEvent(parsed.value[i], *source, problem)) {
      error = path + ": event " + std::to_string(i) + ": " + problem;
      return nullptr;
    }
  }
  return source;
}
