/*
 * Plays named sounds by feeding synthesized clips to a mixer and passing the mixed samples to an
 * output. SetOutput builds the clips at the device's rate, Play and PlayMusic start them as mixer
 * voices, and Tick works out how many samples the frame owes before MixOut produces them. Without
 * an output there are no clips, yet effects are still traced and the music name is still
 * remembered.
 */
#include "engine/audio/AudioServer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/trace/Trace.h"

namespace engine {

namespace {
// What a real-time output is kept ahead by, and the most a frame may hand over at once.
// [Units: s]
constexpr double kLead = 0.05;
constexpr double kMaxFrame = 0.25;
}  // namespace

void AudioServer::Attach(World& world) {
  trace_ = &world.run().trace();
  world.AddSystem(Phase::Render, this);
  world.SetService<AudioServer>(this);
}

void AudioServer::Detach(World& world) {
  world.RemoveSystem(this);
  // Another server may have taken over as the service; it is then left in place.
  if (world.GetService<AudioServer>() == this) world.SetService<AudioServer>(nullptr);
}

void AudioServer::SetOutput(AudioOutput* output, const SoundBank& bank) {
  // Voices point into the clips' sample buffers, so both groups must stop before the clips are
  // cleared.
  mixer_.Stop(Mixer::Group::Effects);
  mixer_.Stop(Mixer::Group::Music);
  output_ = output;
  clips_.clear();
  carry_ = 0.0;
  if (!output_) return;
  const int rate = output_->sampleRate();
  for (const SoundDef& s : bank.sounds()) clips_.push_back({s.name, Synthesize(s, rate), s.loop});
  block_.assign(static_cast<size_t>(std::ceil(rate * kMaxFrame)), 0);
  if (!music_.empty()) {
    // PlayMusic ignores the name already in music_, so the name is copied and the member cleared
    // to start the loop again on the new clips.
    const std::string name = music_;
    music_.clear();
    PlayMusic(name);
  }
}

const AudioServer::Clip* AudioServer::Find(std::string_view name) const {
  for (const Clip& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void AudioServer::Play(std::string_view name) {
  if (trace_) trace_->Record("sound").Str("name", name);
  if (const Clip* c = Find(name)) {
    mixer_.Start(c->samples.data(), c->samples.size(), Mixer::Group::Effects, c->loop);
  }
}

void AudioServer::PlayMusic(std::string_view name) {
  if (name == music_) return;
  mixer_.Stop(Mixer::Group::Music);
  // The name is kept even when no clip matches, so a later SetOutput can start it.
  music_ = name;
  if (const Clip* c = Find(name)) {
    mixer_.Start(c->samples.data(), c->samples.size(), Mixer::Group::Music, true);
  }
}

void AudioServer::StopMusic() {
  mixer_.Stop(Mixer::Group::Music);
  music_.clear();
}

void AudioServer::SetVolumes(float effects, float music) {
  effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
  musicVolume_ = std::clamp(music, 0.0f, 1.0f);
  mixer_.SetGain(Mixer::Group::Effects, effectsVolume_);
  mixer_.SetGain(Mixer::Group::Music, musicVolume_);
}

void AudioServer::SetMuted(bool muted) {
  muted_ = muted;
  mixer_.SetMuted(muted);
}

void AudioServer::Tick(World& world, float) {
  if (!output_) return;
  const double rate = output_->sampleRate();
  const double seconds = fixedFrames_ ? Time::kHeadlessDelta : world.time().unscaledDeltaTime;
  // The fraction of a sample is carried over: at 22050 Hz a 1/60 s frame owes 367.5, so frames
  // alternate between about 367 and 368 and do not drift.
  carry_ += seconds * rate;
  double want = std::floor(carry_);
  carry_ -= want;
  if (!fixedFrames_) {
    // A real-time device plays at its own pace: top up when it runs low, hold back when the
    // frames run ahead, so the lag stays short and the sound never breaks off.
    const double lead = kLead * rate;
    const double queued = static_cast<double>(output_->queued());
    // At 48000 Hz the lead is 2400 samples. With 1000 queued and 800 wanted, 1400 are sent; with
    // 5000 queued, 200 above twice the lead, 600 are sent.
    if (queued + want < lead) want = lead - queued;
    if (queued > 2.0 * lead) want = std::max(0.0, want - (queued - 2.0 * lead));
  }
  MixOut(static_cast<size_t>(want));
}

void AudioServer::MixOut(size_t count) {
  if (!output_) return;
  while (count > 0) {
    // Larger requests go out in pieces: at 48000 Hz the block holds 12000, so 30000 becomes 12000,
    // 12000 and 6000.
    const size_t n = std::min(count, block_.size());
    mixer_.Mix(block_.data(), n);
    output_->Queue(block_.data(), n);
    count -= n;
  }
}

}  // namespace engine
