#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/PauseSwitch.h"

namespace engine {
class Engine;
struct EngineConfig;
class PrefStore;
}  // namespace engine
struct SimOptions;

/// A recorded session's controls beside its pointer events, in one place for the window that
/// records them and the replay that plays them back: how the session starts (its seed, the
/// stored progress, the screen, the frames it ran) and what changes the run itself as it goes
/// (Escape's pause, a resize), each applied just before the frame it came in. Both sides go
/// through the same calls, so a replay steps the frames the window stepped.
class ReplayControls {
 public:
  using Control = InputScriptSettings::Control;

  /// A recording's start read into the options of the run that replays it: its seed, and its
  /// frames unless --frames says otherwise. "" or why the run is refused.
  static std::string AdoptRecording(const InputScriptSettings& recording, SimOptions& options);
  /// The progress a replay starts from: the recording's stored level and gold, in memory.
  static std::unique_ptr<engine::PrefStore> StartingProgress(const InputScriptSettings& recording);
  /// The screen a replay starts with.
  static void StartingScreen(const InputScriptSettings& recording, engine::EngineConfig& config);

  /// Plays back `recording`'s controls; a plain script (no recording) has none.
  void Replay(const InputScriptSettings& recording);
  /// Records the controls from now on, with the start a replay needs: the seed, the progress
  /// in `store` the game is about to read, and the screen.
  void Record(uint64_t seed, const engine::PrefStore& store, int width, int height);
  bool recording() const { return recording_; }
  /// The recording of a session that ran `frames` frames.
  const InputScriptSettings& Recorded(int64_t frames);

  /// The replayed controls due before frame `frame` (counted from 1) is stepped.
  void ApplyDue(engine::Engine& engine, int64_t frame);
  /// The screen is now `width` x `height`, from frame `frame` on.
  void Resize(engine::Engine& engine, int64_t frame, int width, int height);
  /// Escape: pauses or resumes from frame `frame` on; true when now paused.
  bool TogglePause(engine::Engine& engine, int64_t frame);
  bool paused() const { return pause_.paused(); }

 private:
  void SetPaused(engine::Engine& engine, int64_t frame, bool paused);

  PauseSwitch pause_;
  bool recording_ = false;
  InputScriptSettings recorded_;
  std::vector<Control> replay_;
  size_t next_ = 0;
};
