/*
 * Turns durations into counts on a logarithmic scale and reads percentiles back by walking those
 * counts. Record feeds three independent histograms, one sample each per frame; Summary queries
 * each of them twice.
 */
#include "engine/window/FrameTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kSmallest = 1e-6;   // [Units: s]
constexpr double kLargest = 3600.0;  // [Units: s]
const double kStep = std::log(1.01);
// ln(3.6e9) / ln(1.01) is about 2211.4, so this gives 2213 buckets.
const size_t kBuckets = static_cast<size_t>(std::ceil(std::log(kLargest / kSmallest) / kStep)) + 1;

}  // namespace

FrameTimer::Histogram::Histogram() : counts_(kBuckets, 0) {}

void FrameTimer::Histogram::Add(double seconds) {
  // 1 ms gives ln(1000) / ln(1.01), about 694.2, so it counts in bucket 694; anything up to 1 us
  // goes to bucket 0.
  double at = seconds > kSmallest ? std::log(seconds / kSmallest) / kStep : 0.0;
  if (!(at >= 0.0)) at = 0.0;  // NaN too
  ++counts_[std::min(static_cast<size_t>(at), kBuckets - 1)];
  ++total_;
}

double FrameTimer::Histogram::Percentile(double p) const {
  if (total_ == 0) return 0.0;
  // The median of 5 samples has rank ceil(2.5) = 3. The clamp to 1..total_ guarantees that the
  // walk below stops inside the array.
  uint64_t rank = static_cast<uint64_t>(std::ceil(p * static_cast<double>(total_)));
  rank = std::clamp<uint64_t>(rank, 1, total_);
  uint64_t seen = 0;
  size_t bucket = 0;
  for (; bucket < kBuckets; ++bucket) {
    seen += counts_[bucket];
    if (seen >= rank) break;
  }
  // The middle of the bucket, on the scale the buckets grow by.
  return kSmallest * std::exp((static_cast<double>(bucket) + 0.5) * kStep) * 1000.0;
}

FrameTimer::FrameTimer() = default;

void FrameTimer::Record(double frameSeconds, double workSeconds, double renderSeconds) {
  frame_.Add(frameSeconds);
  work_.Add(workSeconds);
  render_.Add(renderSeconds);
  ++count_;
}

FrameTimer::Stats FrameTimer::Summary() const {
  Stats s;
  s.frames = count_;
  s.medianFrame = frame_.Percentile(0.5);
  s.p99Frame = frame_.Percentile(0.99);
  s.medianWork = work_.Percentile(0.5);
  s.p99Work = work_.Percentile(0.99);
  s.medianRender = render_.Percentile(0.5);
  s.p99Render = render_.Percentile(0.99);
  return s;
}

}  // namespace engine
