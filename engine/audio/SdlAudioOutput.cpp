/*
 * Plays 16-bit mono samples by pushing them into SDL's queue. Open brings up the audio subsystem
 * and then the device, and Close takes them down in reverse order. A zero device_ means closed,
 * which turns Resume and Queue into no-ops and makes queued report 0. The interface counts samples
 * while SDL counts bytes, so both queue calls convert.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

namespace engine {

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open(std::string& error, bool paused) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return false;
  }
  init_ = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device plays.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    init_ = false;
    return false;
  }
  rate_ = want.freq;
  if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
  // SDL opens a device paused, so without this call queued samples would wait unplayed.
  if (!paused) SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Resume() {
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::Close(double maxSeconds) {
  if (device_) {
    const Uint32 start = SDL_GetTicks();
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps. With
    // maxSeconds at 0 the loop ends at once.
    while (SDL_GetQueuedAudioSize(device_) > 0 &&
           SDL_GetTicks() - start < static_cast<Uint32>(maxSeconds * 1000.0)) {
      SDL_Delay(10);
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  init_ = false;
}

void SdlAudioOutput::Queue(const int16_t* samples, size_t count) {
  if (device_ && count > 0) {
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(int16_t)));
  }
}

size_t SdlAudioOutput::queued() const {
  return device_ ? SDL_GetQueuedAudioSize(device_) / sizeof(int16_t) : 0;
}

}  // namespace engine
