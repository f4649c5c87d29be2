// The window records its controls and a replay plays them back through the same class: the
// replay must be paused and sized as the window was at every frame, and start where it started.
#include "app/ReplayControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/InputScript.h"
#include "app/SimOptions.h"
#include "engine/input/Screen.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "game/core/VornUser.h"

namespace {

namespace fs = std::filesystem;

struct FrameState {
  bool paused;
  bool timeHeld;
  int width, height;
  bool operator==(const FrameState&) const = default;
};

FrameState StateOf(engine::Engine& engine, const ReplayControls& controls) {
  return {controls.paused(), engine.world().time().held(engine::TimeHold::kUserPause),
          engine.screen().width(), engine.screen().height()};
}

TEST(ReplayControls, AReplayIsPausedAndSizedAsTheRecordedWindowWasAtEveryFrame) {
  constexpr int64_t kFrames = 12;
  engine::RunContext windowRun(7);
  engine::EngineConfig config;
  config.run = &windowRun;
  config.screenWidth = 540;
  config.screenHeight = 960;
  engine::Engine window(config);
  engine::MemoryPrefStore saved;
  saved.SetInt(VornUser::LevelKeyOf(), 3);
  saved.SetInt(VornUser::GoldKeyOf(), 40);

  ReplayControls recorder;
  recorder.Record(7, saved, 540, 960);
  // What the window's user did, by frame: Escape twice in one frame is a pause and a resume.
  std::vector<FrameState> seen;
  for (int64_t frame = 1; frame <= kFrames; ++frame) {
    if (frame == 3) recorder.TogglePause(window, frame);
    if (frame == 3) recorder.Resize(window, frame, 600, 800);
    if (frame == 5) recorder.TogglePause(window, frame);
    if (frame == 9) {
      recorder.TogglePause(window, frame);
      recorder.TogglePause(window, frame);
      recorder.TogglePause(window, frame);
      recorder.Resize(window, frame, 1080, 1920);
    }
    seen.push_back(StateOf(window, recorder));
  }

  // Through the file, as `--record` and `sim --input` do.
  const fs::path file = fs::temp_directory_path() / ("hb_replay_" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(WriteInputScript(file.string(), recorder.Recorded(kFrames), {}, error)) << error;
  InputScriptSettings recording;
  ASSERT_TRUE(LoadInputScript(file.string(), error, &recording)) << error;
  fs::remove(file);

  SimOptions options;
  options.inputPath = file.string();
  EXPECT_EQ(ReplayControls::AdoptRecording(recording, options), "");
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.frames, kFrames);
  const auto progress = ReplayControls::StartingProgress(recording);
  EXPECT_EQ(progress->GetInt(VornUser::LevelKeyOf(), 0), 3);
  EXPECT_EQ(progress->GetInt(VornUser::GoldKeyOf(), 0), 40);

  engine::RunContext replayRun(options.seed);
  engine::EngineConfig replayConfig;
  replayConfig.run = &replayRun;
  ReplayControls::StartingScreen(recording, replayConfig);
  engine::Engine replay(replayConfig);
  ReplayControls player;
  player.Replay(recording);
  for (int64_t frame = 1; frame <= kFrames; ++frame) {
    player.ApplyDue(replay, frame);
    EXPECT_EQ(StateOf(replay, player), seen[frame - 1]) << "frame " << frame;
  }

  // A recording would overwrite saved progress.
  options.dataDir = "/tmp/somewhere";
  EXPECT_NE(ReplayControls::AdoptRecording(recording, options).find("not with --data-dir"),
            std::string::npos);
}

}  // namespace
