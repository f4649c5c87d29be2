#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/input/ScriptedPointerSource.h"

/// What a recorded window session carries beside its pointer events, so that a headless run
/// plays the same session again: the seed, the saved progress it started from, the screen, the
/// frames it ran, and when it was paused or resized.
struct InputScriptSettings {
  /// The script was a recording (the object form); else a plain list and the rest is unset.
  bool recorded = false;
  uint64_t seed = 1;
  /// The stored level and gold the session started with. [Limit: level >= 1, gold >= 0]
  int level = 1;
  int gold = 0;
  /// The screen in pixels at the start. [Limit: 1..16384 each]
  int screenWidth = 1080;
  int screenHeight = 1920;
  /// Frames the session ran. [Limit: >= 0]
  int64_t frames = 0;

  /// A change of the run itself, applied just before the frame `frame` is stepped.
  struct Control {
    enum class Kind { Pause, Resume, Screen };
    int64_t frame = 0;
    Kind kind = Kind::Pause;
    int width = 0, height = 0;  // Screen only
  };
  /// By frame.
  std::vector<Control> controls;
};

/// A pointer event as it reached the game, and the frame it reached it in.
struct RecordedPointerEvent {
  int64_t frame = 0;
  engine::PointerEvent event;
};

/// Reads a pointer script: either a JSON list of events, or a recording, an object
/// {"seed", "level", "gold", "screen": [w, h], "frames", "events": [...]}. An event is
/// {"frame": N, "op": "down"|"move"|"up", "x": px, "y": px} (pixels from the bottom-left), or
/// {"frame": N, "op": "pause"|"resume"}, or {"frame": N, "op": "screen", "width": px,
/// "height": px}; in any order. None with `error` set (the file, and the parse position or the
/// event and field) when the file is unusable. `settings`, when given, receives the rest.
std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(
    const std::string& path, std::string& error, InputScriptSettings* settings = nullptr);

/// Writes a recording that LoadInputScript reads back to the same events and settings
/// (`settings.controls` included). Written beside `path` and renamed over it, so an old script
/// stays whole until the new one is. False with `error` set when it cannot be written.
bool WriteInputScript(const std::string& path, const InputScriptSettings& settings,
                      const std::vector<RecordedPointerEvent>& events, std::string& error);

/// Larger scripts are refused rather than read into memory. [Units: bytes]
inline constexpr long long kMaxInputScriptBytes = 64ll << 20;
