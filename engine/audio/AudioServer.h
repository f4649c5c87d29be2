#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/World.h"

namespace engine {

class AudioOutput;
class Trace;

/// The sound of a run: the game starts named sounds here. Every effect started is traced as a
/// `sound` record, with or without a device, so headless runs show what a window would play.
/// With an output it mixes the frame's samples after the frame and hands them over.
class AudioServer final : public FrameSystem {
 public:
  AudioServer() = default;

  /// Registers in Phase::Render and as the world's audio service.
  void Attach(World& world);
  void Detach(World& world);

  /// Plays through `output` (not owned; none = silent), with the sounds of `bank`. Sounds
  /// the bank lacks are traced and not heard.
  void SetOutput(AudioOutput* output, const SoundBank& bank);
  AudioOutput* output() const { return output_; }
  /// Every frame hands over exactly 1/60 s of samples, as fixed-step runs need for the sound
  /// to stay on its frame; otherwise the frame's real length, kept near a small lead.
  void SetFixedFrames(bool fixed) { fixedFrames_ = fixed; }

  /// Starts an effect.
  void Play(std::string_view name);
  /// Starts a loop in place of the one playing; not traced (it is no moment of a match).
  void PlayMusic(std::string_view name);
  void StopMusic();
  const std::string& music() const { return music_; }

  /// [Limit: 0..1]
  void SetVolumes(float effects, float music);
  void SetMuted(bool muted);
  float effectsVolume() const { return effectsVolume_; }
  float musicVolume() const { return musicVolume_; }
  bool muted() const { return muted_; }

  void Tick(World& world, float dt) override;
  /// Mixes and hands over `count` samples now.
  void MixOut(size_t count);

 private:
  Trace* trace_ = nullptr;  // the trace of the run of the world it serves
  struct Clip {
    std::string name;
    std::vector<float> samples;
    bool loop = false;
  };
  const Clip* Find(std::string_view name) const;

  AudioOutput* output_ = nullptr;
  std::vector<Clip> clips_;
  Mixer mixer_;
  std::vector<int16_t> block_;
  std::string music_;
  double carry_ = 0.0;
  float effectsVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  bool muted_ = false;
  bool fixedFrames_ = false;
};

}  // namespace engine
