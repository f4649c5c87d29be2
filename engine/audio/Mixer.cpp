/*
 * Sums a fixed set of voices into 16-bit samples, block by block through a float scratch buffer.
 * Start fills a voice, Mix advances it and frees it at its end unless it loops. Voices borrow
 * their samples, so a buffer must outlive its voice.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>

namespace engine {

namespace {
constexpr size_t kBlock = 1024;
}

Mixer::Mixer() : scratch_(kBlock, 0.0f) { gains_.fill(1.0f); }

void Mixer::Start(const float* samples, size_t count, Group group, bool loop) {
  if (!samples || count == 0) return;
  Voice* slot = &voices_[0];
  // A free voice wins, else the oldest effect gives way: with music 7 and effects 3 and 5, serial
  // 3 is replaced.
  for (Voice& v : voices_) {
    if (!v.samples) {
      slot = &v;
      break;
    }
    // Music is never the one to make room.
    if (v.group != Group::Music && (slot->group == Group::Music || v.started < slot->started)) {
      slot = &v;
    }
  }
  *slot = Voice{samples, count, 0, ++serial_, group, loop};
}

void Mixer::Stop(Group group) {
  for (Voice& v : voices_) {
    if (v.group == group) v = Voice{};
  }
}

void Mixer::SetGain(Group group, float gain) {
  gains_[static_cast<size_t>(group)] = std::clamp(gain, 0.0f, 1.0f);
}

size_t Mixer::playing() const {
  size_t n = 0;
  for (const Voice& v : voices_) n += v.samples ? 1 : 0;
  return n;
}

void Mixer::Mix(int16_t* out, size_t count) {
  while (count > 0) {
    const size_t n = std::min(count, kBlock);
    std::fill_n(scratch_.begin(), n, 0.0f);
    for (Voice& v : voices_) {
      if (!v.samples) continue;
      // Muted voices still advance, so unmuting does not resume at an old position.
      const float gain = muted_ ? 0.0f : gains_[static_cast<size_t>(v.group)];
      size_t i = 0;
      while (i < n && v.samples) {
        // A 300-sample loop fills 1024 as 300, 300, 300 and 124.
        const size_t take = std::min(n - i, v.count - v.at);
        for (size_t k = 0; k < take; ++k) scratch_[i + k] += v.samples[v.at + k] * gain;
        i += take;
        v.at += take;
        if (v.at == v.count) {
          if (v.loop) {
            v.at = 0;
          } else {
            v = Voice{};
          }
        }
      }
    }
    for (size_t i = 0; i < n; ++i) {
      // Overlapping voices can exceed full scale: 0.8 + 0.7 is cut to 1 and becomes 32767.
      const float s = std::clamp(scratch_[i], -1.0f, 1.0f);
      out[i] = static_cast<int16_t>(s * 32767.0f);
    }
    out += n;
    count -= n;
  }
}

}  // namespace engine
