#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Adds up the sounds that play into 16-bit mono samples. Voices are a fixed set: a sound
/// started when all are busy takes the place of the oldest. Mixing allocates nothing.
class Mixer {
 public:
  /// What a voice belongs to, each with its own volume.
  enum class Group { Effects, Music, kCount };
  static constexpr size_t kVoices = 16;

  Mixer();

  /// Plays `count` samples (not owned; they must outlive the voice) from the start.
  void Start(const float* samples, size_t count, Group group, bool loop = false);
  /// Silences every voice of the group.
  void Stop(Group group);
  /// [Limit: 0..1]
  void SetGain(Group group, float gain);
  /// Everything silent without stopping, so unmuting goes on where the sounds are by then.
  void SetMuted(bool muted) { muted_ = muted; }

  /// Writes the next `count` samples.
  void Mix(int16_t* out, size_t count);

  size_t playing() const;

 private:
  struct Voice {
    const float* samples = nullptr;
    size_t count = 0;
    size_t at = 0;
    uint64_t started = 0;
    Group group = Group::Effects;
    bool loop = false;
  };
  std::array<Voice, kVoices> voices_{};
  std::array<float, static_cast<size_t>(Group::kCount)> gains_{};
  std::vector<float> scratch_;
  uint64_t serial_ = 0;
  bool muted_ = false;
};

}  // namespace engine
