/*
 * Carries a session's start and its pauses and resizes between a recording and the run that
 * replays it. The static methods set up options, store and screen before the engine exists; Replay
 * then loads the controls and ApplyDue feeds them in frame by frame. Live and replayed changes
 * both pass through Resize and SetPaused, which act on the engine and, once Record was called,
 * also note the change.
 */
#include "app/ReplayControls.h"

#include <algorithm>

#include "app/SimOptions.h"
#include "engine/input/Screen.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/runtime/Engine.h"
#include "game/core/VornUser.h"

std::string ReplayControls::AdoptRecording(const InputScriptSettings& recording,
                                           SimOptions& options) {
  if (!recording.recorded) return {};
  if (!options.dataDir.empty()) {
    return "--input " + options.inputPath +
           ": a recording starts from its own progress; not with --data-dir, whose saved "
           "progress it would overwrite";
  }
  options.seed = recording.seed;
  if (!options.framesGiven) options.frames = recording.frames;
  return {};
}

std::unique_ptr<engine::PrefStore> ReplayControls::StartingProgress(
    const InputScriptSettings& recording) {
  auto store = std::make_unique<engine::MemoryPrefStore>();
  store->SetInt(VornUser::LevelKeyOf(), recording.level);
  store->SetInt(VornUser::GoldKeyOf(), recording.gold);
  return store;
}

void ReplayControls::StartingScreen(const InputScriptSettings& recording,
                                    engine::EngineConfig& config) {
  if (!recording.recorded) return;
  config.screenWidth = recording.screenWidth;
  config.screenHeight = recording.screenHeight;
}

void ReplayControls::Replay(const InputScriptSettings& recording) {
  replay_ = recording.controls;
  next_ = 0;
}

void ReplayControls::Record(uint64_t seed, const engine::PrefStore& store, int width, int height) {
  recording_ = true;
  recorded_ = InputScriptSettings();
  recorded_.seed = seed;
  // Clamped to the limits of InputScriptSettings: a stored level of 0 is recorded as 1, and gold
  // of -5 as 0.
  recorded_.level = std::max(1, store.GetInt(VornUser::LevelKeyOf(), 1));
  recorded_.gold = std::max(0, store.GetInt(VornUser::GoldKeyOf(), 0));
  recorded_.screenWidth = width;
  recorded_.screenHeight = height;
}

// Returns a reference to the member, so controls recorded later still show up in it.
const InputScriptSettings& ReplayControls::Recorded(int64_t frames) {
  recorded_.frames = frames;
  return recorded_;
}

void ReplayControls::ApplyDue(engine::Engine& engine, int64_t frame) {
  // Needs the controls in frame order, since it stops at the first later one. With controls at
  // frames 3, 3 and 7, the call for frame 3 applies both in list order and leaves next_ at the
  // last, which waits for frame 7.
  for (; next_ < replay_.size() && replay_[next_].frame <= frame; ++next_) {
    const Control& c = replay_[next_];
    if (c.kind == Control::Kind::Screen) {
      Resize(engine, frame, c.width, c.height);
    } else {
      SetPaused(engine, frame, c.kind == Control::Kind::Pause);
    }
  }
}

void ReplayControls::Resize(engine::Engine& engine, int64_t frame, int width, int height) {
  engine.screen().SetSize(width, height);
  if (recording_) recorded_.controls.push_back({frame, Control::Kind::Screen, width, height});
}

bool ReplayControls::TogglePause(engine::Engine& engine, int64_t frame) {
  SetPaused(engine, frame, !pause_.paused());
  return pause_.paused();
}

void ReplayControls::SetPaused(engine::Engine& engine, int64_t frame, bool paused) {
  // The switch can only flip, so without this check a second pause in a row would resume the game.
  if (paused == pause_.paused()) return;
  pause_.Toggle(engine.world().time());
  if (recording_) {
    recorded_.controls.push_back(
        {frame, paused ? Control::Kind::Pause : Control::Kind::Resume, 0, 0});
  }
}
