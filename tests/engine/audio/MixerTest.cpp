/*
 * Starts voices from constant-valued buffers and compares the mixed 16-bit samples with sums
 * worked out by hand. Because each buffer holds one level, a single output sample tells which
 * voices are playing and at what gain. Voices advance as Mix is called, so successive calls
 * continue where the last one stopped.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/AllocationCounter.h"

namespace {

using engine::Mixer;

std::vector<int16_t> Mixed(Mixer& m, size_t n) {
  // Filled with 7 so that a sample Mix failed to overwrite, or merely added to, would show up.
  std::vector<int16_t> out(n, 7);
  m.Mix(out.data(), n);
  return out;
}

TEST(Mixer, AddsVoicesWithTheirGroupsGainAndClips) {
  const std::vector<float> a(4, 0.25f), b(2, 0.5f), loud(3, 0.9f);
  Mixer m;
  m.SetGain(Mixer::Group::Music, 0.5f);
  m.Start(a.data(), a.size(), Mixer::Group::Effects);
  m.Start(b.data(), b.size(), Mixer::Group::Music, true);
  // a + b/2, then a alone while b loops again ... b loops: 0.25 each sample.
  const auto out = Mixed(m, 6);
  // 0.25 + 0.5 * 0.5 = 0.5, and 0.5 * 32767 = 16383.5 is cut to 16383, not rounded.
  const int q = static_cast<int>(0.5f * 32767.0f);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 4),
            std::vector<int16_t>(4, static_cast<int16_t>(q)));
  EXPECT_EQ(out[4], static_cast<int16_t>(0.25f * 32767.0f));  // a ended, the loop goes on
  m.Start(loud.data(), loud.size(), Mixer::Group::Effects);
  m.Start(loud.data(), loud.size(), Mixer::Group::Effects);
  // 0.25 from the loop plus twice 0.9 is 2.05, far above full scale.
  EXPECT_EQ(Mixed(m, 1)[0], 32767);  // clipped, not wrapped
}

TEST(Mixer, MutingSilencesWithoutStoppingAndStopEndsAGroup) {
  const std::vector<float> s(10, 0.5f);
  Mixer m;
  m.Start(s.data(), s.size(), Mixer::Group::Effects);
  m.SetMuted(true);
  EXPECT_EQ(Mixed(m, 4), std::vector<int16_t>(4, 0));
  m.SetMuted(false);
  EXPECT_EQ(Mixed(m, 6), std::vector<int16_t>(6, static_cast<int16_t>(0.5f * 32767.0f)));
  EXPECT_EQ(m.playing(), 0u);  // its ten samples were used up, four of them muted
  m.Start(s.data(), s.size(), Mixer::Group::Music, true);
  m.Stop(Mixer::Group::Music);
  EXPECT_EQ(Mixed(m, 3), std::vector<int16_t>(3, 0));
}

TEST(Mixer, AFullMixerDropsTheOldestEffectNeverTheMusic) {
  std::vector<float> music(100, 0.01f), fx(100, 0.0f), last(100, 0.5f);
  Mixer m;
  m.Start(music.data(), music.size(), Mixer::Group::Music, true);
  // Counting from 1 leaves room for the music, so the mixer is exactly full before `last` starts.
  for (size_t i = 1; i < Mixer::kVoices; ++i) m.Start(fx.data(), fx.size(), Mixer::Group::Effects);
  m.Start(last.data(), last.size(), Mixer::Group::Effects);
  EXPECT_EQ(m.playing(), Mixer::kVoices);
  // 0.01 of music + 0.5 of the newest effect = 0.51; losing either one would change the sum.
  EXPECT_EQ(Mixed(m, 1)[0], static_cast<int16_t>(0.51f * 32767.0f));
}

TEST(Mixer, MixingAllocatesNothing) {
  std::vector<float> s(48000, 0.1f);
  Mixer m;
  m.Start(s.data(), s.size(), Mixer::Group::Music, true);
  std::vector<int16_t> out(4000);
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    // 500 samples end well within the 4000 mixed next, so effects do not pile up, while the music
    // loops several times.
    m.Start(s.data(), 500, Mixer::Group::Effects);
    m.Mix(out.data(), out.size());
  }
  EXPECT_EQ(hbtest::AllocationCount(), before);
}

}  // namespace
