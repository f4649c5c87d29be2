/*
 * Moves the player's sound and vibration choices between the preference store, the audio server
 * and the application root. Save writes what changed and then calls Apply, which reads the store
 * again, so what takes effect is what was stored.
 */
#include "game/core/GameSettings.h"

#include <algorithm>

#include "engine/audio/AudioServer.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/scene/World.h"
#include "game/core/MainClient.h"

namespace {

// Skips the write when the value is unchanged.
void Store(const std::string& key, int value, int stored) {
  if (value != stored) engine::RunContext::Current().prefs().SetInt(key, value);
}

}  // namespace

namespace GameSettings {

std::string SoundVolumeKey() { return MainClient::KeyPrefix() + "_SOUNDVOL"; }
std::string MusicVolumeKey() { return MainClient::KeyPrefix() + "_MUSICVOL"; }
std::string MuteKey() { return MainClient::KeyPrefix() + "_MUTE"; }
std::string VibrateKey() { return MainClient::KeyPrefix() + "_VIBRATE"; }

Values Load() {
  const engine::PrefStore& store = engine::RunContext::Current().prefs();
  Values v;
  // The default comes from the fresh Values, and the clamp also covers stored numbers outside 0 to
  // 100.
  v.soundVolume = std::clamp(store.GetInt(SoundVolumeKey(), v.soundVolume), 0, 100);
  v.musicVolume = std::clamp(store.GetInt(MusicVolumeKey(), v.musicVolume), 0, 100);
  v.muted = store.GetInt(MuteKey(), 0) != 0;
  v.vibration = store.GetInt(VibrateKey(), 1) != 0;
  return v;
}

void Save(const Values& v, engine::World* world) {
  const Values old = Load();
  Store(SoundVolumeKey(), std::clamp(v.soundVolume, 0, 100), old.soundVolume);
  Store(MusicVolumeKey(), std::clamp(v.musicVolume, 0, 100), old.musicVolume);
  // Flags are compared as 0 or 1, the same form in which they are stored.
  Store(MuteKey(), v.muted ? 1 : 0, old.muted ? 1 : 0);
  Store(VibrateKey(), v.vibration ? 1 : 0, old.vibration ? 1 : 0);
  Apply(world);
}

void Apply(engine::World* world) {
  engine::AudioServer* audio = world ? world->GetService<engine::AudioServer>() : nullptr;
  const Values v = Load();
  // Updates the copy that VibrationOn reads. This comes before the audio check, so the choice also
  // takes effect in a world without an audio server.
  if (MainClient* app = MainClient::existing()) app->settings = v;
  if (!audio) return;
  // The store holds percent and the server gets fractions: 80 becomes 0.8.
  audio->SetVolumes(v.soundVolume / 100.0f, v.musicVolume / 100.0f);
  audio->SetMuted(v.muted);
}

// The aiming asks every frame: the value kept by the application root, never made for it.
bool VibrationOn() {
  const MainClient* app = MainClient::existing();
  return !app || app->settings.vibration;
}

}  // namespace GameSettings
