#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The game's own frame timer: counts every frame's duration and what part of each the
/// drawing took, for the whole session, and reports their median and 99th percentile. Each
/// duration goes to a bucket 1 % wide, so a session of any length takes the same fixed
/// storage, recording never allocates, and a percentile is within 0.5 % of the true one.
class FrameTimer {
 public:
  struct Stats {
    size_t frames = 0;
    double medianFrame = 0, p99Frame = 0;    ///< start to start [Units: ms]
    double medianWork = 0, p99Work = 0;      ///< busy part, before any wait for the next frame
    double medianRender = 0, p99Render = 0;  ///< gathering, drawing and showing the frame
  };

  FrameTimer();

  /// One frame. [Units: s]
  void Record(double frameSeconds, double workSeconds, double renderSeconds);
  /// Over every frame recorded.
  Stats Summary() const;

 private:
  /// Counts per bucket of durations from 1 us to an hour, each 1 % wider than the last.
  class Histogram {
   public:
    Histogram();
    void Add(double seconds);
    /// Nearest rank, in milliseconds; 0 when empty.
    double Percentile(double p) const;

   private:
    std::vector<uint64_t> counts_;
    uint64_t total_ = 0;
  };

  Histogram frame_, work_, render_;
  size_t count_ = 0;
};

}  // namespace engine
