#pragma once
#include <string>

namespace engine {
class World;
}

/// The player's sound and vibration choices, kept in the progress store beside level and gold
/// (keys `<project>_SOUNDVOL`, `_MUSICVOL` in percent, `_MUTE` and `_VIBRATE` as 0 or 1).
/// Reads and writes through on every change; applies the volumes to the world's audio.
namespace GameSettings {

struct Values {
  int soundVolume = 80;  ///< [Units: %] [Limit: 0..100]
  int musicVolume = 50;  ///< [Units: %] [Limit: 0..100]
  bool muted = false;
  bool vibration = true;
};

/// The stored values (defaults for absent keys; out-of-range ones are brought into range).
Values Load();
/// Stores every value that differs from the stored one and applies them.
void Save(const Values& v, engine::World* world);
/// Applies the stored values to the world's audio and the application root.
void Apply(engine::World* world);
/// Whether the phone may vibrate: the choice applied last (on when nothing was applied).
bool VibrationOn();

std::string SoundVolumeKey();
std::string MusicVolumeKey();
std::string MuteKey();
std::string VibrateKey();

}  // namespace GameSettings
