#include "engine/window/FrameTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct Frames {
  int frames;
  double seconds;
};

struct Case {
  const char* name;
  std::vector<Frames> runs;  // in the order they are recorded
  double median, p99;        // [Units: ms]
};

// Nearest-rank percentiles over every frame of the session, however long it ran, each
// within the half per cent that a bucket spans.
TEST(FrameTimer, PercentilesCoverTheWholeSession) {
  const Case cases[] = {
      {"one frame", {{1, 0.016}}, 16, 16},
      // A slow start followed by more fast frames than any fixed window of recent frames
      // would keep: the slow ones are most of the session, and its median.
      {"slow start of a long session", {{6000, 0.040}, {5000, 0.010}}, 40, 40},
      {"one slow frame in a hundred", {{99, 0.010}, {1, 0.100}}, 10, 10},
      {"two slow frames in a hundred", {{98, 0.010}, {2, 0.100}}, 10, 100},
      {"a stall of minutes", {{10, 0.016}, {1, 600.0}}, 16, 600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimer timer;
    size_t frames = 0;
    for (const Frames& r : c.runs) {
      for (int i = 0; i < r.frames; ++i) timer.Record(r.seconds, r.seconds / 2, r.seconds / 4);
      frames += static_cast<size_t>(r.frames);
    }
    const FrameTimer::Stats s = timer.Summary();
    EXPECT_EQ(s.frames, frames);
    EXPECT_NEAR(s.medianFrame, c.median, c.median * 0.005);
    EXPECT_NEAR(s.p99Frame, c.p99, c.p99 * 0.005);
    EXPECT_NEAR(s.medianWork, c.median / 2, c.median * 0.005);
    EXPECT_NEAR(s.p99Render, c.p99 / 4, c.p99 * 0.005);
  }
  const FrameTimer::Stats none = FrameTimer().Summary();
  EXPECT_EQ(none.frames, 0u);
  EXPECT_EQ(none.medianFrame, 0.0);
}

}  // namespace
}  // namespace engine
