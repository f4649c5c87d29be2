#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/balance/BalanceOptions.h"

/// What one run of `hotbone`, `hotbone sim` or `hotbone balance` was asked to do.
struct SimOptions {
  enum class Mode { Play, Sim, Balance, Check };
  Mode mode = Mode::Play;
  /// Seed of the run's one random source.
  uint64_t seed = 1;
  /// Frames to run, 1/60 s each. [Limit: >= 0]
  int64_t frames = 600;
  /// Empty: the user's data directory for play, an in-memory store for sim (so that runs with
  /// the same seed and input replay exactly).
  std::string dataDir;
  /// An assets folder to use instead of the shipped one (it sets HOTBONE_ASSETS, so that
  /// balance's matches use it too); empty = the usual search.
  std::string assetsDir;
  /// Trace destination ("-" = standard output); empty = none. Sim, and a recorded window.
  std::string tracePath;
  /// Pointer script (JSON); empty = no input. Sim only.
  std::string inputPath;
  /// Stored level to start from, in the in-memory store; 0 = the store's own.
  int level = 0;
  /// The autoplay steers the user's player instead of a script.
  bool autoplay = false;
  /// Levels to play with the autoplay, result panels included; the run ends once the last
  /// result panel has been left. 0 = run for `frames` only. Sim only.
  int levels = 0;
  /// At each level load, trace what the process holds (objects, subscriptions, tweens,
  /// routines, resident memory), to show that nothing grows level after level. Sim only.
  bool census = false;
  /// Every this many frames, a "pos" line per figure (players, dog, bone); 0 = none. Sim only.
  /// [Limit: 0, or 1..kMaxPositionsEvery]
  int positions = 0;
  static constexpr int kMaxPositionsEvery = 1000000;
  /// For a caller in the same process (balance's matches, each on a thread of its own): the
  /// trace is kept in memory for Session::traceLines() instead of written, and the run's
  /// closing lines are not printed. Sim only.
  bool keepTrace = false;

  // The window (play only).
  /// Fill the screen instead of a window.
  bool fullscreen = false;
  /// Draw through OpenGL ES 3.0, as the phone and the browser do, even where core 3.3 exists.
  bool gles = false;
  /// Samples per pixel for smooth edges (0 none); a display that refuses them draws without.
  int msaa = 4;
  /// --msaa was given: a software rasteriser keeps it too (see WindowSession).
  bool msaaGiven = false;
  /// Window size in points. [Limit: >= 1 each]
  int windowWidth = 540;
  int windowHeight = 960;
  /// Render `frames` frames, write the last one to this PNG and exit; empty = play.
  std::string screenshotPath;
  /// Record the session's pointer input, seed, progress and screen to this input script, for
  /// `sim --input`; the window then steps exactly 1/60 s per frame. Empty = no recording.
  std::string recordPath;
  /// --frames was given (a window otherwise runs until it is closed).
  bool framesGiven = false;

  /// Templates to check (check only); empty = every level template.
  std::vector<std::string> checkTemplates;

  /// Balance runs (balance only).
  BalanceOptions balance;
};
