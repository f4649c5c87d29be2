#include "engine/audio/SoundBank.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentFile.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Bank files are small; a megabyte is far beyond any sensible one.
constexpr long long kMaxBankBytes = 1024ll * 1024;

struct Reader {
  std::string& error;
  std::string where;

  bool Fail(const std::string& field, const std::string& why) {
    error = where + "." + field + ": " + why;
    return false;
  }
  bool Number(const Json& o, const char* key, float& out, float min, float max) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) return Fail(key, "not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
      return Fail(key, "out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    out = static_cast<float>(v);
    return true;
  }
  bool WaveOf(const Json& o, Wave& out) {
    auto it = o.find("wave");
    if (it == o.end()) return true;
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
    if (it->is_string()) {
      for (const auto& [name, wave] : kWaves) {
        if (*it == name) {
          out = wave;
          return true;
        }
      }
    }
    return Fail("wave", "not one of sine, square, triangle, saw, noise");
  }
  bool Known(const Json& o, std::initializer_list<const char*> keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) return Fail(it.key(), "unknown field");
    }
    return true;
  }
  bool Name(const Json& o, std::string& out) {
    auto it = o.find("name");
    if (it == o.end() || !it->is_string() || it->get<std::string>().empty()) {
      return Fail("name", "missing or not a string");
    }
    out = it->get<std::string>();
    return true;
  }
  bool Layer(const Json& o, SynthLayer& l) {
    if (!o.is_object()) return Fail("", "not an object");
    return Known(o,
                 {"wave", "freq", "freqEnd", "start", "duration", "attack", "release", "gain"}) &&
           WaveOf(o, l.wave) && Number(o, "freq", l.freq, 1.0f, 20000.0f) &&
           (l.freqEnd = l.freq, Number(o, "freqEnd", l.freqEnd, 1.0f, 20000.0f)) &&
           Number(o, "start", l.start, 0.0f, 60.0f) &&
           Number(o, "duration", l.duration, 0.0f, 60.0f) &&
           Number(o, "attack", l.attack, 0.0f, 60.0f) &&
           Number(o, "release", l.release, 0.0f, 60.0f) && Number(o, "gain", l.gain, 0.0f, 1.0f);
  }
};

float MidiToHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

}  // namespace

const SoundDef* SoundBank::Find(std::string_view name) const {
  for (const SoundDef& s : sounds_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool SoundBank::Parse(std::string_view text, std::string& error) {
  Json root = Json::parse(text, nullptr, false);
  Reader r{error, "bank"};
  if (root.is_discarded() || !root.is_object()) return r.Fail("", "not a JSON object");
  if (!r.Known(root, {"sounds", "music"})) return false;
  std::vector<SoundDef> sounds;
  const auto known = [&](const std::string& name) {
    for (const SoundDef& s : sounds) {
      if (s.name == name) return true;
    }
    return false;
  };
  const Json& list = root.value("sounds", Json::array());
  if (!list.is_array()) return r.Fail("sounds", "not a list");
  for (size_t i = 0; i < list.size(); ++i) {
    r.where = "sounds[" + std::to_string(i) + "]";
    const Json& o = list[i];
    if (!o.is_object()) return r.Fail("", "not an object");
    SoundDef s;
    if (!r.Known(o, {"name", "layers"}) || !r.Name(o, s.name)) return false;
    if (known(s.name)) return r.Fail("name", "\"" + s.name + "\" named twice");
    r.where += " (" + s.name + ")";
    const Json& layers = o.value("layers", Json());
    if (!layers.is_array() || layers.empty()) return r.Fail("layers", "missing or empty");
    for (size_t j = 0; j < layers.size(); ++j) {
      SynthLayer l;
      const std::string at = r.where;
      r.where += ".layers[" + std::to_string(j) + "]";
      if (!r.Layer(layers[j], l)) return false;
      r.where = at;
      s.layers.push_back(l);
    }
    sounds.push_back(std::move(s));
  }
  const Json& music = root.value("music", Json::array());
  if (!music.is_array()) return r.Fail("music", "not a list");
  for (size_t i = 0; i < music.size(); ++i) {
    r.where = "music[" + std::to_string(i) + "]";
    const Json& o = music[i];
    if (!o.is_object()) return r.Fail("", "not an object");
    SoundDef s;
    s.loop = true;
    float tempo = 120.0f, steps = 2.0f;
    if (!r.Known(o, {"name", "tempo", "stepsPerBeat", "tracks"}) || !r.Name(o, s.name) ||
        !r.Number(o, "tempo", tempo, 20.0f, 400.0f) ||
        !r.Number(o, "stepsPerBeat", steps, 1.0f, 16.0f)) {
      return false;
    }
    if (known(s.name)) return r.Fail("name", "\"" + s.name + "\" named twice");
    const float step = 60.0f / tempo / steps;
    const Json& tracks = o.value("tracks", Json());
    if (!tracks.is_array() || tracks.empty()) return r.Fail("tracks", "missing or empty");
    size_t longest = 0;
    for (size_t j = 0; j < tracks.size(); ++j) {
      const std::string at = r.where;
      r.where += ".tracks[" + std::to_string(j) + "]";
      const Json& t = tracks[j];
      if (!t.is_object()) return r.Fail("", "not an object");
      SynthLayer base;
      float hold = 1.0f, octave = 0.0f;
      if (!r.Known(t, {"wave", "gain", "hold", "attack", "release", "octave", "notes"}) ||
          !r.WaveOf(t, base.wave) || !r.Number(t, "gain", base.gain, 0.0f, 1.0f) ||
          !r.Number(t, "hold", hold, 0.05f, 64.0f) ||
          !r.Number(t, "attack", base.attack, 0.0f, 10.0f) ||
          !r.Number(t, "release", base.release, 0.0f, 10.0f) ||
          !r.Number(t, "octave", octave, -4.0f, 4.0f)) {
        return false;
      }
      const Json& notes = t.value("notes", Json());
      if (!notes.is_array() || notes.empty()) return r.Fail("notes", "missing or empty");
      longest = std::max(longest, notes.size());
      for (size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k].is_number_integer() || notes[k].get<int>() < 0 || notes[k].get<int>() > 127) {
          return r.Fail("notes[" + std::to_string(k) + "]", "not a MIDI note 0..127");
        }
        const int note = notes[k].get<int>();
        if (note == 0) continue;
        SynthLayer l = base;
        l.freq = l.freqEnd = MidiToHz(note + 12 * static_cast<int>(octave));
        l.start = static_cast<float>(k) * step;
        l.duration = hold * step;
        s.layers.push_back(l);
      }
      r.where = at;
    }
    s.length = static_cast<float>(longest) * step;
    sounds.push_back(std::move(s));
  }
  sounds_ = std::move(sounds);
  return true;
}

bool SoundBank::Load(std::string& error) {
  const std::string file = Resources::FileOf(kResourcePath);
  std::string text;
  if (!ReadContentFile(file, text, error, nullptr, kMaxBankBytes)) return false;
  if (Parse(text, error)) return true;
  error = file + ": " + error;
  return false;
}

}  // namespace engine
