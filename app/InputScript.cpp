/*
 * Converts between JSON input scripts and the events a run replays. Reading accepts a bare list of
 * events or a recording, an object that also holds settings; pointer events go into a
 * ScriptedPointerSource, while pause, resume and screen changes go into a list of controls. The
 * checking helpers refuse bad content by throwing, and LoadInputScript turns that into an error
 * text naming the file. Writing builds the recording form, with controls and pointer events merged
 * by frame.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentReader.h"

namespace {

using nlohmann::json;

using engine::ContentPlace;

constexpr int64_t kMaxScreen = 16384;

// The key must be present; an optional setting is therefore tested with contains before this is
// called.
int64_t Whole(const json& e, const ContentPlace& at, const char* key, int64_t min, int64_t max) {
  return engine::ContentWhole(engine::RequiredMember(e, at, key), at.Field(key), min, max);
}

// One event into `source` (or `controls`).
void AddEvent(const json& e, const ContentPlace& at, engine::ScriptedPointerSource& source,
              std::vector<InputScriptSettings::Control>& controls) {
  if (!e.is_object()) {
    engine::RefuseContent(at, engine::ExpectedProblem("an object {\"frame\", \"op\", ...}", e));
  }
  // A missing or non-text op leaves the name empty, so it matches none of the kinds and is refused
  // further down.
  const json* op = engine::ContentMember(e, "op");
  const std::string name = op && op->is_string() ? op->get<std::string>() : "";
  const bool pointer = name == "down" || name == "move" || name == "up";
  const bool screen = name == "screen";
  const bool pause = name == "pause" || name == "resume";
  // The allowed fields depend on the op, so "x" on a pause is refused. An unknown op is allowed
  // every field here, so that {"frame": 1, "op": "tap", "x": 3} is refused for its op and not for
  // its x.
  engine::RefuseUnknownFields(
      e, at,
      pointer  ? std::vector<std::string_view>{"frame", "op", "x", "y"}
      : screen ? std::vector<std::string_view>{"frame", "op", "width", "height"}
      : pause  ? std::vector<std::string_view>{"frame", "op"}
               : std::vector<std::string_view>{"frame", "op", "x", "y", "width", "height"});
  const int64_t f = Whole(e, at, "frame", 0, INT64_MAX);
  // Called only for its check: a missing op gets its own message instead of the list of valid
  // names below.
  engine::RequiredMember(e, at, "op");
  if (pause) {
    using Kind = InputScriptSettings::Control::Kind;
    controls.push_back({f, name == "pause" ? Kind::Pause : Kind::Resume, 0, 0});
    return;
  }
  if (screen) {
    const int64_t w = Whole(e, at, "width", 1, kMaxScreen);
    const int64_t h = Whole(e, at, "height", 1, kMaxScreen);
    controls.push_back(
        {f, InputScriptSettings::Control::Kind::Screen, static_cast<int>(w), static_cast<int>(h)});
    return;
  }
  if (!pointer) {
    engine::RefuseContent(
        at.Field("op"), "expected \"down\", \"move\", \"up\", \"pause\", \"resume\" or \"screen\"");
  }
  float xy[2];
  const char* axes[] = {"x", "y"};
  for (int i = 0; i < 2; ++i) {
    const json& v = engine::RequiredMember(e, at, axes[i]);
    // Checked before the conversion on the next line, which relies on the value being a usable
    // number.
    engine::ContentFloat(v, at.Field(axes[i]));
    xy[i] = v.get<float>();
  }
  engine::Vec2 px{xy[0], xy[1]};
  if (name == "down") {
    source.Down(f, px);
  } else if (name == "move") {
    source.Move(f, px);
  } else {
    source.Up(f, px);
  }
}

// The settings of a recording.
void ReadSettings(const json& r, InputScriptSettings& s) {
  const ContentPlace top;
  engine::RefuseUnknownFields(r, top, {"seed", "level", "gold", "screen", "frames", "events"});
  if (const json* seed = engine::ContentMember(r, "seed")) {
    // The seed may use the full unsigned 64-bit range, up to 18446744073709551615, which Whole
    // could not pass because its limits are signed.
    if (!seed->is_number_unsigned() && !(seed->is_number_integer() && seed->get<int64_t>() >= 0)) {
      engine::RefuseContent(top.Field("seed"),
                            engine::ExpectedProblem("a whole number of 0 or more", *seed));
    }
    s.seed = seed->get<uint64_t>();
  }
  // Settings that are absent keep the defaults of InputScriptSettings.
  if (r.contains("level")) s.level = static_cast<int>(Whole(r, top, "level", 1, INT32_MAX));
  if (r.contains("gold")) s.gold = static_cast<int>(Whole(r, top, "gold", 0, INT32_MAX));
  if (r.contains("frames")) s.frames = Whole(r, top, "frames", 0, INT64_MAX);
  if (const json* sc = engine::ContentMember(r, "screen")) {
    // The order matters: array and length before the elements are indexed, integer type before
    // they are read. The range is tested as 64-bit, so 4294967297 is refused rather than narrowed
    // to 1.
    if (!sc->is_array() || sc->size() != 2 || !(*sc)[0].is_number_integer() ||
        !(*sc)[1].is_number_integer() || (*sc)[0].get<int64_t>() < 1 ||
        (*sc)[1].get<int64_t>() < 1 || (*sc)[0].get<int64_t>() > kMaxScreen ||
        (*sc)[1].get<int64_t>() > kMaxScreen) {
      engine::RefuseContent(
          top.Field("screen"),
          "expected [width, height] in pixels, 1 to 16384 each, found " + sc->dump());
    }
    s.screenWidth = (*sc)[0].get<int>();
    s.screenHeight = (*sc)[1].get<int>();
  }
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
  // The events are appended by hand inside the object that was just reopened, because dump would
  // put the whole list on one line.
  out += ",\"events\":[";
  bool first = true;
  auto add = [&](const json& e) {
    out += first ? "\n" : ",\n";
    out += e.dump();
    first = false;
  };
  // Controls go before the pointer events of their frame: they apply before it is stepped.
  size_t c = 0;
  // `c` carries over between calls, so each control is written once. This needs s.controls to be
  // in frame order: with a pause at frame 5 and pointer events at 3 and 5, the output is 3, the
  // pause, then 5.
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
  // Writes the controls left after the last pointer event, or all of them when there are no
  // pointer events.
  controlsUpTo(INT64_MAX);
  return out + "\n]}\n";
}

}  // namespace

std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error,
                                                               InputScriptSettings* settings) {
  // The size limit is applied while reading, before the content is looked at.
  const engine::ContentDocument doc = engine::ReadContentDocument(path, kMaxInputScriptBytes);
  if (!doc.ok()) {
    error = doc.error;
    return nullptr;
  }
  // Filled locally and handed over at the very end, so a refused script leaves the caller's
  // settings untouched.
  InputScriptSettings read;
  auto source = std::make_unique<engine::ScriptedPointerSource>();
  try {
    const json* events = &doc.value();
    ContentPlace eventsAt;
    // A bare list skips this block: its settings stay at their defaults and `recorded` is not set,
    // which is how a caller can tell the two forms apart.
    if (doc.value().is_object()) {
      events = engine::ContentMember(doc.value(), "events");
      if (!events) {
        engine::RefuseContent(
            eventsAt, "expected a list of pointer events, found an object without \"events\"");
      }
      ReadSettings(doc.value(), read);
      read.recorded = true;
      eventsAt = eventsAt.Field("events");
    }
    if (!events->is_array()) {
      engine::RefuseContent(eventsAt, engine::ExpectedProblem("a list of pointer events", *events));
    }
    for (size_t i = 0; i < events->size(); ++i) {
      AddEvent((*events)[i], eventsAt.Element(i), *source, read.controls);
    }
  } catch (const engine::ContentFault& fault) {
    error = engine::ContentMessage(path, ContentPlace(), fault.message);
    return nullptr;
  }
  // Stable, so a pause and a resume on the same frame keep the order in which the file gives them.
  std::stable_sort(read.controls.begin(), read.controls.end(),
                   [](const auto& a, const auto& b) { return a.frame < b.frame; });
  // The caller may pass null when it has no use for the settings.
  if (settings) *settings = std::move(read);
  return source;
}

bool WriteInputScript(const std::string& path, const InputScriptSettings& settings,
                      const std::vector<RecordedPointerEvent>& events, std::string& error) {
  const std::string text = ToJson(settings, events);
  // Written beside the target and renamed over it, so a failed write leaves an existing recording
  // as it was. The same folder keeps the rename within one file system.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered text out before the stream is tested; otherwise a full disk could go
    // unnoticed here.
    out.flush();
    if (!out) {
      error = temp + ": cannot be written: " + std::strerror(errno);
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // The message is built before the cleanup, since std::remove may change errno.
    error = path + ": cannot be written: " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
