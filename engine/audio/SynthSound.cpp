/*
 * Renders a SoundDef into a sample buffer by adding up its layers. Synthesize sizes the buffer
 * from SoundLength, then steps through each layer, multiplying Oscillator, Envelope and gain.
 * Clamping waits until all layers are in, so overlaps that cancel each other out are not
 * distorted.
 */
#include "engine/audio/SynthSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Its own noise source: the game's random source must not move when a sound is made, or
// window runs would differ from headless ones.
struct Noise {
  // Must not be zero, or the shifts below would yield zero forever. The fixed start makes each
  // rendering of a sound identical.
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float Oscillator(Wave wave, double phase, Noise& noise) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Square:
      return p < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
      return static_cast<float>(2.0 * p - 1.0);
    case Wave::Noise:
      return noise.Next();
  }
  return 0.0f;
}

float Envelope(const SynthLayer& l, double t) {
  if (t < 0.0 || t >= l.duration) return 0.0f;
  double e = 1.0;
  if (l.attack > 0.0f && t < l.attack) e = t / l.attack;
  const double left = l.duration - t;
  // The smaller ramp wins where attack and release overlap. With duration 0.1 and release 0.05, t
  // = 0.08 gives 0.02 / 0.05 = 0.4.
  if (l.release > 0.0f && left < l.release) e = std::min(e, left / l.release);
  return static_cast<float>(e);
}

}  // namespace

float SoundLength(const SoundDef& sound) {
  if (sound.loop && sound.length > 0.0f) return sound.length;
  float end = 0.0f;
  for (const SynthLayer& l : sound.layers) end = std::max(end, l.start + l.duration);
  return end;
}

std::vector<float> Synthesize(const SoundDef& sound, int sampleRate) {
  const size_t count = static_cast<size_t>(std::ceil(SoundLength(sound) * sampleRate));
  std::vector<float> out(count, 0.0f);
  Noise noise;
  for (const SynthLayer& l : sound.layers) {
    const size_t first = static_cast<size_t>(std::lround(l.start * sampleRate));
    const size_t n = static_cast<size_t>(std::lround(l.duration * sampleRate));
    const double f0 = std::max(1.0f, l.freq);
    const double ratio = std::max(1.0f, l.freqEnd) / f0;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      // Equal times multiply the pitch equally: 220 to 880 Hz passes 440 halfway. A single-sample
      // layer would divide by zero without the check on n.
      const double f = f0 * std::pow(ratio, n > 1 ? static_cast<double>(i) / (n - 1) : 0.0);
      const float s = Oscillator(l.wave, phase, noise) * Envelope(l, t) * l.gain;
      // Summing the phase, rather than multiplying f by t, keeps the wave continuous while the
      // pitch moves.
      phase += f / sampleRate;
      // A loop wraps its tail onto its head, so notes held over the end do not click.
      size_t at = first + i;
      if (sound.loop && count > 0) at %= count;
      // Start and duration are rounded separately, so a one-shot can run slightly past the buffer;
      // those samples are dropped.
      if (at < count) out[at] += s;
    }
  }
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
  return out;
}

}  // namespace engine
