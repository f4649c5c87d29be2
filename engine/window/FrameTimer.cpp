#include "engine/window/FrameTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Nearest-rank percentile of a copy; summaries are rare, so the copy is fine there.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
  rank = std::clamp<size_t>(rank, 1, v.size()) - 1;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rank), v.end());
  return v[rank] * 1000.0;
}

}  // namespace

FrameTimer::FrameTimer(size_t capacity) : frame_(capacity), work_(capacity), render_(capacity) {}

void FrameTimer::Record(double frameSeconds, double workSeconds, double renderSeconds) {
  if (frame_.empty()) return;
  frame_[next_] = frameSeconds;
  work_[next_] = workSeconds;
  render_[next_] = renderSeconds;
  next_ = (next_ + 1) % frame_.size();
  count_ = std::min(count_ + 1, frame_.size());
}

FrameTimer::Stats FrameTimer::Summary() const {
  Stats s;
  s.frames = count_;
  auto kept = [&](const std::vector<double>& v) {
    return std::vector<double>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(count_));
  };
  s.medianFrame = Percentile(kept(frame_), 0.5);
  s.p99Frame = Percentile(kept(frame_), 0.99);
  s.medianWork = Percentile(kept(work_), 0.5);
  s.p99Work = Percentile(kept(work_), 0.99);
  s.medianRender = Percentile(kept(render_), 0.5);
  s.p99Render = Percentile(kept(render_), 0.99);
  return s;
}

}  // namespace engine
