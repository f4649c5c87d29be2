#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

/// SDL2's audio device, fed by queueing (no callback thread touches the game's data). SDL
/// picks the driver (SDL_AUDIODRIVER chooses one: "disk" writes the samples to a file).
class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  /// False with `error` set when there is no usable device. A paused device plays silence
  /// and keeps what is handed over until Resume.
  bool Open(std::string& error, bool paused = false);
  void Resume();
  /// Waits until what was handed over has been played, at most `maxSeconds`, then closes:
  /// a file driver would otherwise lose the tail of a run that ran ahead of real time.
  void Close(double maxSeconds = 0.0);
  bool isOpen() const { return device_ != 0; }
  /// The driver SDL chose ("pulseaudio", "alsa", "disk", ...).
  const std::string& driver() const { return driver_; }

  int sampleRate() const override { return rate_; }
  void Queue(const int16_t* samples, size_t count) override;
  size_t queued() const override;

 private:
  uint32_t device_ = 0;
  int rate_ = 48000;
  bool init_ = false;
  std::string driver_;
};

}  // namespace engine
