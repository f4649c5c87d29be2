/*
 * Steps a world with an audio server attached and looks at what comes out: samples queued on a
 * recording output, or lines in the captured trace. Sounds are requested with Play and reach the
 * output as the world steps, so the number of samples per step is what the timing tests measure.
 * The server is attached before the first step and detached while its world still exists.
 */
#include "engine/audio/AudioServer.h"
#include "engine/run/RunContext.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioOutput.h"
#include "engine/trace/Trace.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Keeps what it is handed; plays `drain` samples between frames.
class Recorder final : public engine::AudioOutput {
 public:
  // At 60 frames a second this gives exactly 100 samples a frame, so the expected counts are whole
  // numbers.
  int sampleRate() const override { return 6000; }
  void Queue(const int16_t* s, size_t n) override {
    got.insert(got.end(), s, s + n);
    waiting += n;
  }
  size_t queued() const override { return waiting; }
  std::vector<int16_t> got;
  // Queue adds to this and queued() reports it; a test can preset it to pose as a backlog.
  size_t waiting = 0;
};

// A square wave without attack or release is at full level from its first sample to its last, so
// its edges can be tested exactly. At 6000 samples a second, 0.01 s is 60 samples.
engine::SoundBank Bank() {
  engine::SoundBank bank;
  std::string error;
  EXPECT_TRUE(bank.Parse(R"({"sounds": [{"name": "beep", "layers": [{"wave": "square",
      "freq": 500, "duration": 0.01, "attack": 0, "release": 0, "gain": 0.5}]}]})",
                         error))
      << error;
  return bank;
}

struct Rig {
  engine::World world;
  engine::AudioServer audio;
  Recorder out;
  engine::SoundBank bank = Bank();
  Rig() {
    audio.Attach(world);
    audio.SetOutput(&out, bank);
  }
  // The destructor's body runs before the members are destroyed, so both world and audio are still
  // alive here.
  ~Rig() { audio.Detach(world); }
};

TEST(AudioServer, EveryStartIsTracedWithOrWithoutADevice) {
  engine::RunContext::Current().trace().Capture();
  engine::World world;
  engine::AudioServer silent;
  silent.Attach(world);
  silent.Play("beep");
  // A name with no sound behind it is traced too, which is why two lines are expected.
  silent.Play("nothing by that name");
  world.Step();
  silent.Detach(world);
  // This is a reference into the trace, so it is read before Close.
  const auto& lines = engine::RunContext::Current().trace().captured();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("kind":"sound","name":"beep")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("name":"nothing by that name")"), std::string::npos);
  engine::RunContext::Current().trace().Close();
}

TEST(AudioServer, FixedFramesHandOverOneSixtiethEachAndSoundStartsInItsFrame) {
  Rig r;
  r.audio.SetFixedFrames(true);
  r.world.Step();
  r.audio.Play("beep");  // between frames: heard from the start of the next one
  r.world.Step();
  r.world.Step();
  // Three frames of 100 samples: the first is silent because Play came after it, the beep fills
  // 100 to 159, and silence follows up to 299.
  ASSERT_EQ(r.out.got.size(), 300u);
  EXPECT_TRUE(
      std::all_of(r.out.got.begin(), r.out.got.begin() + 100, [](int16_t v) { return !v; }));
  EXPECT_NE(r.out.got[100], 0);
  EXPECT_NE(r.out.got[159], 0);  // 0.01 s = 60 samples
  EXPECT_TRUE(std::all_of(r.out.got.begin() + 160, r.out.got.end(), [](int16_t v) { return !v; }));
}

TEST(AudioServer, RealTimeFramesKeepTheDeviceFedWithoutRunningAhead) {
  struct Case {
    float delta;
    size_t queued;  // before the frame
    size_t minGiven, maxGiven;
  };
  // Rate 6000: the lead is 300 samples; a 1/60 s frame is 100.
  const Case cases[] = {
      {1.0f / 60.0f, 400, 100, 100},  // well fed: the frame's own length
      {1.0f / 60.0f, 0, 300, 300},    // ran dry: topped up to the lead
      {1.0f / 60.0f, 700, 0, 0},      // far ahead: holds back
      {0.3f, 300, 1800, 1800},        // a long frame is made up for in full
  };
  for (const Case& c : cases) {
    // A new rig for each case, so `got` holds the output of a single frame.
    Rig r;
    r.out.waiting = c.queued;
    r.world.Step(c.delta);
    EXPECT_GE(r.out.got.size(), c.minGiven) << c.delta << " " << c.queued;
    EXPECT_LE(r.out.got.size(), c.maxGiven) << c.delta << " " << c.queued;
  }
}

TEST(AudioServer, SteadyFramesAllocateNothing) {
  Rig r;
  r.audio.SetFixedFrames(true);
  // The loop queues 200 * 100 = 20,000 samples, well within this, so the recorder's own vector
  // does not grow while allocations are counted.
  r.out.got.reserve(100000);
  // One step ahead of the count keeps first-time allocations out of it.
  r.world.Step();
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 200; ++i) {
    // A beep lasts 60 samples and the next comes 1000 samples later, so they do not overlap.
    if (i % 10 == 0) r.audio.Play("beep");
    r.world.Step();
  }
  EXPECT_EQ(hbtest::AllocationCount(), before);
}

}  // namespace
