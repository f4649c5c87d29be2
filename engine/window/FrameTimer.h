#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// The game's own frame timer: keeps the last frames' durations and what part of each the
/// drawing took, and reports their median and 99th percentile. Storage is fixed at
/// construction, so recording never allocates.
class FrameTimer {
 public:
  struct Stats {
    size_t frames = 0;
    double medianFrame = 0, p99Frame = 0;    ///< start to start [Units: ms]
    double medianWork = 0, p99Work = 0;      ///< busy part, before any wait for the next frame
    double medianRender = 0, p99Render = 0;  ///< gathering, drawing and showing the frame
  };

  explicit FrameTimer(size_t capacity = 4096);

  /// One frame. [Units: s]
  void Record(double frameSeconds, double workSeconds, double renderSeconds);
  /// Over the frames kept (the most recent `capacity`).
  Stats Summary() const;

 private:
  std::vector<double> frame_, work_, render_;
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace engine
