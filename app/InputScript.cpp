#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

bool WholeField(const json& e, const char* key, int64_t min, int64_t max, int64_t& value,
                std::string& error) {
  auto it = e.find(key);
  if (it == e.end()) {
    error = std::string("field \"") + key + "\": missing";
    return false;
  }
  if (!it->is_number_integer() ||
      (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(max)) ||
      it->get<int64_t>() < min || it->get<int64_t>() > max) {
    error = std::string("field \"") + key + "\": expected a whole number of " +
            std::to_string(min) + (max == INT64_MAX ? " or more" : " to " + std::to_string(max));
    return false;
  }
  value = it->get<int64_t>();
  return true;
}

// Only `allowed` keys; false with `error` naming the first other.
bool OnlyFields(const json& e, std::initializer_list<const char*> allowed, std::string& error) {
  for (auto it = e.begin(); it != e.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      error = "field \"" + it.key() + "\": unknown field";
      return false;
    }
  }
  return true;
}

constexpr int64_t kMaxScreen = 16384;

// Where a bad value sits, in the words of the other errors: "event 3: field \"x\": ", or
// "field \"screen\": element 0: " for a recording's setting.
std::string Where(const std::vector<engine::JsonStep>& at) {
  std::string where;
  size_t i = 0;
  // A recording keeps its events in the list "events"; its other members are settings.
  if (at.size() > 1 && !at[0].inList && at[0].key == "events" && at[1].inList) ++i;
  if (i < at.size() && at[i].inList) where += "event " + at[i++].text() + ": ";
  if (i < at.size()) where += "field \"" + at[i++].text() + "\": ";
  for (; i < at.size(); ++i) where += "element " + at[i].text() + ": ";
  return where;
}

// One event into `source` (or `controls`); false with `error` naming the field.
bool AddEvent(const json& e, engine::ScriptedPointerSource& source,
              std::vector<InputScriptSettings::Control>& controls, std::string& error) {
  if (!e.is_object()) {
    error = "expected an object {\"frame\", \"op\", \"x\", \"y\"}";
    return false;
  }
  auto op = e.find("op");
  const std::string name = op != e.end() && op->is_string() ? op->get<std::string>() : "";
  const bool pointer = name == "down" || name == "move" || name == "up";
  const bool screen = name == "screen";
  if (!(pointer  ? OnlyFields(e, {"frame", "op", "x", "y"}, error)
        : screen ? OnlyFields(e, {"frame", "op", "width", "height"}, error)
                 : OnlyFields(e, {"frame", "op", "x", "y", "width", "height"}, error))) {
    return false;
  }
  int64_t f = 0;
  if (!WholeField(e, "frame", 0, INT64_MAX, f, error)) return false;
  if (op == e.end()) {
    error = "field \"op\": missing";
    return false;
  }
  if (name == "pause" || name == "resume") {
    if (!OnlyFields(e, {"frame", "op"}, error)) return false;
    using Kind = InputScriptSettings::Control::Kind;
    controls.push_back({f, name == "pause" ? Kind::Pause : Kind::Resume, 0, 0});
    return true;
  }
  if (screen) {
    int64_t w = 0, h = 0;
    if (!WholeField(e, "width", 1, kMaxScreen, w, error) ||
        !WholeField(e, "height", 1, kMaxScreen, h, error)) {
      return false;
    }
    controls.push_back(
        {f, InputScriptSettings::Control::Kind::Screen, static_cast<int>(w), static_cast<int>(h)});
    return true;
  }
  if (!pointer) {
    error =
        "field \"op\": expected \"down\", \"move\", \"up\", \"pause\", \"resume\" or \"screen\"";
    return false;
  }
  float xy[2];
  const char* axes[] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    auto v = e.find(axes[i]);
    if (v == e.end()) {
      error = std::string("field \"") + axes[i] + "\": missing";
      return false;
    }
    if (!v->is_number() || !engine::codec::FitsFloat(v->get<double>())) {
      error =
          std::string("field \"") + axes[i] + "\": " +
          (v->is_number() ? engine::codec::FloatRangeError(v->get<double>()) : "expected a number");
      return false;
    }
    xy[i] = v->get<float>();
  }
  engine::Vec2 px{xy[0], xy[1]};
  if (name == "down") {
    source.Down(f, px);
  } else if (name == "move") {
    source.Move(f, px);
  } else {
    source.Up(f, px);
  }
  return true;
}

// The settings of a recording; false with `error` naming the field.
bool ReadSettings(const json& r, InputScriptSettings& s, std::string& error) {
  if (!OnlyFields(r, {"seed", "level", "gold", "screen", "frames", "events"}, error)) return false;
  int64_t v = 0;
  if (r.contains("seed")) {
    auto it = r.find("seed");
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0)) {
      error = "field \"seed\": expected a whole number of 0 or more";
      return false;
    }
    s.seed = it->get<uint64_t>();
  }
  if (r.contains("level")) {
    if (!WholeField(r, "level", 1, INT32_MAX, v, error)) return false;
    s.level = static_cast<int>(v);
  }
  if (r.contains("gold")) {
    if (!WholeField(r, "gold", 0, INT32_MAX, v, error)) return false;
    s.gold = static_cast<int>(v);
  }
  if (r.contains("frames")) {
    if (!WholeField(r, "frames", 0, INT64_MAX, s.frames, error)) return false;
  }
  if (r.contains("screen")) {
    const json& sc = r["screen"];
    if (!sc.is_array() || sc.size() != 2 || !sc[0].is_number_integer() ||
        !sc[1].is_number_integer() || sc[0].get<int64_t>() < 1 || sc[1].get<int64_t>() < 1 ||
        sc[0].get<int64_t>() > kMaxScreen || sc[1].get<int64_t>() > kMaxScreen) {
      error = "field \"screen\": expected [width, height] in pixels, 1 to 16384 each";
      return false;
    }
    s.screenWidth = sc[0].get<int>();
    s.screenHeight = sc[1].get<int>();
  }
  return true;
}

std::string ToJson(const InputScriptSettings& s, const std::vector<RecordedPointerEvent>& events) {
  // One event per line: a recording stays readable and diffs well.
  std::string out = json({{"seed", s.seed},
                          {"level", s.level},
                          {"gold", s.gold},
                          {"screen", {s.screenWidth, s.screenHeight}},
                          {"frames", s.frames}})
                        .dump();
  out.pop_back();  // the closing brace
  out += ",\"events\":[";
  bool first = true;
  auto add = [&](const json& e) {
    out += first ? "\n" : ",\n";
    out += e.dump();
    first = false;
  };
  // Controls go before the pointer events of their frame: they apply before it is stepped.
  size_t c = 0;
  auto controlsUpTo = [&](int64_t frame) {
    using Kind = InputScriptSettings::Control::Kind;
    for (; c < s.controls.size() && s.controls[c].frame <= frame; ++c) {
      const auto& k = s.controls[c];
      if (k.kind == Kind::Screen) {
        add({{"frame", k.frame}, {"op", "screen"}, {"width", k.width}, {"height", k.height}});
      } else {
        add({{"frame", k.frame}, {"op", k.kind == Kind::Pause ? "pause" : "resume"}});
      }
    }
  };
  for (const RecordedPointerEvent& e : events) {
    controlsUpTo(e.frame);
    const char* op = e.event.phase == engine::PointerPhase::Down ? "down"
                     : e.event.phase == engine::PointerPhase::Up ? "up"
                                                                 : "move";
    add({{"frame", e.frame}, {"op", op}, {"x", e.event.position.x}, {"y", e.event.position.y}});
  }
  controlsUpTo(INT64_MAX);
  return out + "\n]}\n";
}

}  // namespace

std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error,
                                                               InputScriptSettings* settings) {
  std::string text;
  if (!ReadScript(path, text, error)) return nullptr;
  engine::JsonText parsed = engine::JsonText::Parse(text);
  if (!parsed.ok()) {
    error = path + ": " + Where(parsed.badNumber) + parsed.error;
    return nullptr;
  }
  InputScriptSettings read;
  const json* events = &parsed.value;
  if (parsed.value.is_object()) {
    auto list = parsed.value.find("events");
    if (list == parsed.value.end()) {
      error = path + ": expected a JSON list of pointer events, found object without \"events\"";
      return nullptr;
    }
    std::string problem;
    if (!ReadSettings(parsed.value, read, problem)) {
      error = path + ": " + problem;
      return nullptr;
    }
    read.recorded = true;
    events = &*list;
  }
  if (!events->is_array()) {
    error = path + ": expected a JSON list of pointer events, found " +
            std::string(events->type_name());
    return nullptr;
  }
  auto source = std::make_unique<engine::ScriptedPointerSource>();
  for (size_t i = 0; i < events->size(); ++i) {
    std::string problem;
    if (!AddEvent((*events)[i], *source, read.controls, problem)) {
      error = path + ": event " + std::to_string(i) + ": " + problem;
      return nullptr;
    }
  }
  std::stable_sort(read.controls.begin(), read.controls.end(),
                   [](const auto& a, const auto& b) { return a.frame < b.frame; });
  if (settings) *settings = std::move(read);
  return source;
}

bool WriteInputScript(const std::string& path, const InputScriptSettings& settings,
                      const std::vector<RecordedPointerEvent>& events, std::string& error) {
  const std::string text = ToJson(settings, events);
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = temp + ": cannot be written: " + std::strerror(errno);
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot be written: " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
