// Whole matches heard through SDL's disk audio driver: the samples it writes must sound at
// the frames the trace names a sound, be silent where no sound plays, and be silent throughout
// when muted.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "ScenarioFixture.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/audio/SoundBank.h"
#include "engine/run/RunContext.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/GameSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr int kPerFrame = kRate / 60;

struct Started {
  int64_t frame;
  std::string name;
};

struct Heard {
  std::vector<Started> sounds;
  std::vector<int16_t> samples;
  int64_t firstFrame = 0;  // the frame whose samples come first
  engine::SoundBank bank;
};

// Plays `frames` frames of an autoplayed match, level 2, with the device paused until every
// frame has been handed over, so the file holds the run without a gap.
Heard Play(bool muted, const fs::path& file, int frames) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Heard h;
  Scenario s(2, 7);
  EXPECT_TRUE(s.loaded());
  std::string error;
  EXPECT_TRUE(h.bank.Load(error)) << error;
  engine::SdlAudioOutput out;
  EXPECT_TRUE(out.Open(error, true)) << error;
  EXPECT_EQ(out.sampleRate(), kRate);
  // Music off: the effects alone must account for every sound in the file.
  engine::RunContext::Current().prefs().SetInt(GameSettings::MusicVolumeKey(), 0);
  engine::RunContext::Current().prefs().SetInt(GameSettings::MuteKey(), muted ? 1 : 0);
  GameSettings::Apply(&s.world());
  engine::AudioServer& audio = s.engine().audio();
  audio.SetFixedFrames(true);
  audio.SetOutput(&out, h.bank);
  Autoplay autoplay(s.world(), 7);
  s.engine().SetPointerSource(&autoplay);
  h.firstFrame = s.frame() + 1;
  engine::RunContext::Current().trace().ClearCaptured();
  s.Step(frames);
  for (const std::string& line : engine::RunContext::Current().trace().captured()) {
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "sound") h.sounds.push_back({j["frame"].get<int64_t>(), j["name"]});
  }
  audio.SetOutput(nullptr, h.bank);
  out.Resume();
  out.Close(60.0);
  s.engine().SetPointerSource(&s.pointer());
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  h.samples.resize(bytes.size() / 2);
  std::memcpy(h.samples.data(), bytes.data(), h.samples.size() * 2);
  return h;
}

int Peak(const std::vector<int16_t>& s, size_t from, size_t count) {
  int peak = 0;
  for (size_t i = from; i < std::min(s.size(), from + count); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  }
  return peak;
}

class SoundFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hotbone-sound-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SoundFile, SoundsAtTheTracedFramesAndNowhereElse) {
  const int frames = 420;
  Heard h = Play(false, dir_ / "on.raw", frames);
  std::set<std::string> names;
  for (const Started& s : h.sounds) names.insert(s.name);
  // A match start, a chase, passes and pick-ups at least, or the run shows too little.
  ASSERT_GE(names.size(), 3u) << "too few kinds of sound in " << frames << " frames";

  // The file starts with the silence the paused device played; the first sample that sounds
  // is the start of the first traced sound.
  const auto first = std::find_if(h.samples.begin(), h.samples.end(), [](int16_t v) { return v; });
  ASSERT_NE(first, h.samples.end()) << "the file is silent";
  const int64_t lead =
      (first - h.samples.begin()) - (h.sounds.front().frame - h.firstFrame) * kPerFrame;
  ASSERT_GE(lead, 0);
  const auto at = [&](int64_t frame) {
    return static_cast<size_t>(lead + (frame - h.firstFrame) * kPerFrame);
  };
  ASSERT_GE(h.samples.size(), at(h.firstFrame + frames)) << "the file lacks frames";

  // Each traced sound is heard in its own frame.
  for (const Started& s : h.sounds) {
    EXPECT_GT(Peak(h.samples, at(s.frame), kPerFrame), 300)
        << s.name << " at frame " << s.frame << " is not heard";
  }
  // A frame in which no traced sound is still playing is silent.
  std::vector<bool> busy(frames + 2, false);
  for (const Started& s : h.sounds) {
    const engine::SoundDef* def = h.bank.Find(s.name);
    ASSERT_NE(def, nullptr) << s.name << " is not in the sound bank";
    const int64_t last = s.frame + static_cast<int64_t>(std::ceil(engine::SoundLength(*def) * 60));
    for (int64_t f = s.frame; f <= last; ++f) {
      if (f - h.firstFrame < static_cast<int64_t>(busy.size())) busy[f - h.firstFrame] = true;
    }
  }
  int silentChecked = 0;
  for (int i = 0; i < frames; ++i) {
    if (busy[i]) continue;
    ++silentChecked;
    EXPECT_EQ(Peak(h.samples, at(h.firstFrame + i), kPerFrame), 0)
        << "frame " << h.firstFrame + i << " sounds with no sound traced";
  }
  EXPECT_GT(silentChecked, 30);
}

TEST_F(SoundFile, MutedRunIsSilentThroughout) {
  Heard h = Play(true, dir_ / "muted.raw", 240);
  ASSERT_FALSE(h.sounds.empty()) << "a muted run still traces the sounds it starts";
  ASSERT_GE(h.samples.size(), 240u * kPerFrame);
  EXPECT_EQ(Peak(h.samples, 0, h.samples.size()), 0);
}

}  // namespace
