#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

/// Where mixed samples go: a sound device in a window, a recorder in tests. 16-bit mono at
/// the rate it reports.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// [Units: samples per second]
  virtual int sampleRate() const = 0;
  /// Hands over samples to be played after those already waiting.
  virtual void Queue(const int16_t* samples, size_t count) = 0;
  /// Samples handed over and not yet played.
  virtual size_t queued() const = 0;
};

}  // namespace engine
