/*
 * Turns a JSON bank into a list of SoundDef, checking fields, names and ranges on the way. Parse
 * and Load both end in Read, which runs ReadSounds and turns a ContentFault thrown below it into
 * an error text. Plain sounds keep their layers as written, while music tracks are unrolled into
 * one layer per sounding note. The stored list is replaced only once the whole document has been
 * accepted, so a failed read leaves the earlier sounds in place.
 */
#include "engine/audio/SoundBank.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Place = ContentPlace;

// Bank files are small; a megabyte is far beyond any sensible one.
constexpr long long kMaxBankBytes = 1024ll * 1024;

// Sets `out` when the field is there.
void Number(const Json& o, const Place& at, const char* key, float& out, float min, float max) {
  if (const Json* v = ContentMember(o, key)) {
    out = static_cast<float>(ContentNumber(*v, at.Field(key), FieldLimit::Between(min, max)));
  }
}

// Names match exactly, case included. A missing field keeps the wave already in `out`, while an
// unknown name is refused.
void WaveOf(const Json& o, const Place& at, Wave& out) {
  const Json* v = ContentMember(o, "wave");
  if (!v) return;
  static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                        {"square", Wave::Square},
                                                        {"triangle", Wave::Triangle},
                                                        {"saw", Wave::Saw},
                                                        {"noise", Wave::Noise}};
  // Written out by hand, so a wave added to the table above has to be added here too.
  const char* kOneOf = "one of sine, square, triangle, saw, noise";
  const std::string name = ContentString(*v, at.Field("wave"));
  for (const auto& [known, wave] : kWaves) {
    if (name == known) {
      out = wave;
      return;
    }
  }
  RefuseContent(at.Field("wave"), std::string("expected ") + kOneOf + ", found \"" + name + "\"");
}

std::string NameOf(const Json& o, const Place& at) {
  std::string name = ContentString(RequiredMember(o, at, "name"), at.Field("name"));
  if (name.empty()) RefuseContent(at.Field("name"), "empty");
  return name;
}

// A list that must hold something.
const Json& Filled(const Json& o, const Place& at, const char* key) {
  const Json& list = ContentList(RequiredMember(o, at, key), at.Field(key));
  if (list.empty()) RefuseContent(at.Field(key), "empty");
  return list;
}

SynthLayer Layer(const Json& o, const Place& at) {
  SynthLayer l;
  ContentObject(o, at);
  RefuseUnknownFields(
      o, at, {"wave", "freq", "freqEnd", "start", "duration", "attack", "release", "gain"});
  WaveOf(o, at, l.wave);
  Number(o, at, "freq", l.freq, 1.0f, 20000.0f);
  // Sits between the two reads on purpose: a layer that gives only "freq": 880 holds 880 Hz
  // instead of sweeping to the default 440.
  l.freqEnd = l.freq;
  Number(o, at, "freqEnd", l.freqEnd, 1.0f, 20000.0f);
  Number(o, at, "start", l.start, 0.0f, 60.0f);
  Number(o, at, "duration", l.duration, 0.0f, 60.0f);
  Number(o, at, "attack", l.attack, 0.0f, 60.0f);
  Number(o, at, "release", l.release, 0.0f, 60.0f);
  Number(o, at, "gain", l.gain, 0.0f, 1.0f);
  return l;
}

// Note 69 is 440 Hz and every 12 semitones double the pitch: 81 gives 880 Hz, 57 gives 220 Hz.
float MidiToHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

std::vector<SoundDef> ReadSounds(const nlohmann::json& root) {
  const Place top;
  ContentObject(root, top);
  RefuseUnknownFields(root, top, {"sounds", "music"});
  std::vector<SoundDef> sounds;
  // Runs before the new sound joins the list, so it compares with earlier entries only. Sounds and
  // music share the list, so a name must be unique across both; Find would never reach the second
  // of a pair.
  const auto named = [&](const Place& at, const std::string& name) {
    for (const SoundDef& s : sounds) {
      if (s.name == name) RefuseContent(at.Field("name"), "\"" + name + "\" named twice");
    }
  };
  if (const Json* list = ContentMember(root, "sounds")) {
    const Place listAt = top.Field("sounds");
    ContentList(*list, listAt);
    for (size_t i = 0; i < list->size(); ++i) {
      const Place at = listAt.Element(i);
      const Json& o = ContentObject((*list)[i], at);
      RefuseUnknownFields(o, at, {"name", "layers"});
      SoundDef s;
      s.name = NameOf(o, at);
      named(at, s.name);
      const Json& layers = Filled(o, at, "layers");
      for (size_t j = 0; j < layers.size(); ++j) {
        s.layers.push_back(Layer(layers[j], at.Field("layers").Element(j)));
      }
      sounds.push_back(std::move(s));
    }
  }
  if (const Json* music = ContentMember(root, "music")) {
    const Place listAt = top.Field("music");
    ContentList(*music, listAt);
    for (size_t i = 0; i < music->size(); ++i) {
      const Place at = listAt.Element(i);
      const Json& o = ContentObject((*music)[i], at);
      RefuseUnknownFields(o, at, {"name", "tempo", "stepsPerBeat", "tracks"});
      SoundDef s;
      s.loop = true;
      s.name = NameOf(o, at);
      float tempo = 120.0f, steps = 2.0f;
      Number(o, at, "tempo", tempo, 20.0f, 400.0f);
      Number(o, at, "stepsPerBeat", steps, 1.0f, 16.0f);
      named(at, s.name);
      // Seconds per step: tempo 120 with 2 steps per beat gives 60 / 120 / 2 = 0.25 s. The lower
      // limits of 20 and 1 keep both divisors above zero.
      const float step = 60.0f / tempo / steps;
      const Json& tracks = Filled(o, at, "tracks");
      size_t longest = 0;
      for (size_t j = 0; j < tracks.size(); ++j) {
        const Place trackAt = at.Field("tracks").Element(j);
        const Json& t = ContentObject(tracks[j], trackAt);
        RefuseUnknownFields(t, trackAt,
                            {"wave", "gain", "hold", "attack", "release", "octave", "notes"});
        // Holds what the track's notes have in common; each note copies it and sets its own pitch
        // and times.
        SynthLayer base;
        float hold = 1.0f, octave = 0.0f;
        WaveOf(t, trackAt, base.wave);
        Number(t, trackAt, "gain", base.gain, 0.0f, 1.0f);
        Number(t, trackAt, "hold", hold, 0.05f, 64.0f);
        Number(t, trackAt, "attack", base.attack, 0.0f, 10.0f);
        Number(t, trackAt, "release", base.release, 0.0f, 10.0f);
        Number(t, trackAt, "octave", octave, -4.0f, 4.0f);
        const Json& notes = Filled(t, trackAt, "notes");
        // Rests count too, so a pattern can end in silence. The longest track sets the loop, and a
        // shorter one is not repeated to fill it.
        longest = std::max(longest, notes.size());
        for (size_t k = 0; k < notes.size(); ++k) {
          const int note =
              static_cast<int>(ContentWhole(notes[k], trackAt.Field("notes").Element(k), 0, 127));
          // A rest adds no layer, but k still moves on, so later notes keep their place in time.
          if (note == 0) continue;
          SynthLayer l = base;
          // Both ends get the same pitch, so notes do not sweep. Note 60 with octave 1 becomes 72,
          // about 523 Hz.
          l.freq = l.freqEnd = MidiToHz(note + 12 * static_cast<int>(octave));
          l.start = static_cast<float>(k) * step;
          // `hold` counts steps: at 0.25 s a step, 2 lasts 0.5 s and sounds on under the next
          // note.
          l.duration = hold * step;
          s.layers.push_back(l);
        }
      }
      // Taken from the step count and not from where the last note ends, so the loop stays on the
      // beat: 16 steps of 0.25 s repeat after 4 s, and a note held longer is wrapped round by
      // Synthesize.
      s.length = static_cast<float>(longest) * step;
      sounds.push_back(std::move(s));
    }
  }
  return sounds;
}

bool Read(const ContentDocument& doc, std::string& error, std::string_view sourceName,
          std::vector<SoundDef>& out) {
  if (!doc.ok()) {
    error = doc.error;
    return false;
  }
  try {
    out = ReadSounds(doc.value());
    return true;
  } catch (const ContentFault& f) {
    error = ContentMessage(sourceName, ContentPlace(), f.message);
    return false;
  }
}

}  // namespace

// The result points into sounds_, so it must not be kept across a later successful Parse or Load,
// which replaces the list.
const SoundDef* SoundBank::Find(std::string_view name) const {
  for (const SoundDef& s : sounds_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool SoundBank::Parse(std::string_view text, std::string& error, std::string_view sourceName) {
  return Read(ParseContentDocument(text, sourceName), error, sourceName, sounds_);
}

bool SoundBank::Load(std::string& error) {
  // The resolved file also serves as the source name in error texts.
  const std::string file = Resources::FileOf(kResourcePath);
  return Read(ReadContentDocument(file, kMaxBankBytes), error, file, sounds_);
}

}  // namespace engine
