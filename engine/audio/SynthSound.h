#pragma once
#include <string>
#include <vector>

namespace engine {

/// The shape of one oscillator's wave.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One tone of a made-up sound: an oscillator that sweeps from `freq` to `freqEnd` under a
/// linear attack and release envelope.
struct SynthLayer {
  Wave wave = Wave::Sine;
  /// Pitch at the start and at the end (an exponential sweep). [Units: Hz] [Limit: > 0]
  float freq = 440.0f;
  float freqEnd = 440.0f;
  /// When it starts within the sound, and how long it lasts. [Units: s] [Limit: >= 0]
  float start = 0.0f;
  float duration = 0.1f;
  /// Rise and fall of the envelope, within the duration. [Units: s] [Limit: >= 0]
  float attack = 0.005f;
  float release = 0.05f;
  /// Loudness. [Limit: 0..1]
  float gain = 0.5f;
};

/// A named sound made from layers; a looping one (the music) repeats from its end.
struct SoundDef {
  std::string name;
  bool loop = false;
  /// Length of a loop; 0 = up to the end of the last layer. [Units: s]
  float length = 0.0f;
  std::vector<SynthLayer> layers;
};

/// Renders the sound into mono samples in -1..1 at `sampleRate`.
std::vector<float> Synthesize(const SoundDef& sound, int sampleRate);

/// Seconds the sound lasts (its loop length for a loop).
float SoundLength(const SoundDef& sound);

}  // namespace engine
