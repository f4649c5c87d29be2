#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SynthSound.h"

namespace engine {

/// The sounds of a game as data: `{"sounds": [{"name": "throw", "layers": [...]}, ...],
/// "music": [{"name": "music", "tempo": 120, "stepsPerBeat": 2, "tracks": [...]}]}`. A layer
/// is `{"wave", "freq", "freqEnd", "start", "duration", "attack", "release", "gain"}`; a music
/// track is `{"wave", "gain", "hold", "attack", "release", "octave", "notes": [60, 0, 64]}`,
/// one MIDI note per step (0 rests), turned into layers when read.
class SoundBank {
 public:
  /// Reads the bank from a JSON text; false with `error` naming the file (`sourceName`), the
  /// sound and the field at fault.
  bool Parse(std::string_view json, std::string& error,
             std::string_view sourceName = "Audio/Sounds.json");
  /// Reads `<assets>/Audio/Sounds.json`.
  bool Load(std::string& error);

  const std::vector<SoundDef>& sounds() const { return sounds_; }
  const SoundDef* Find(std::string_view name) const;

  /// The resource path of the game's bank.
  static constexpr std::string_view kResourcePath = "Audio/Sounds";

 private:
  std::vector<SoundDef> sounds_;
};

}  // namespace engine
