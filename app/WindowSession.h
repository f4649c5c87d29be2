#pragma once
#include <string>

#include "app/SimOptions.h"

/// Play in a window: the same frames as headless play, with the render phase drawing each one
/// and the window's mouse or touch as the pointer (or the autoplay, when asked). Frames are
/// paced at the target frame rate and last as long as they really took (clamped by the
/// engine); a screenshot run steps 1/60 s frames as fast as it can, so the picture is the same
/// on every machine.
class WindowSession {
 public:
  explicit WindowSession(const SimOptions& options) : options_(options) {}

  /// True when a window can open here; else `why` says what is missing.
  static bool Possible(std::string& why);

  /// Runs to the end (the window closed, --frames ran, or a stop signal); the exit code.
  /// The prefs, the asset root and the game's types must be set up.
  /// In the browser the page's loop calls the frames after Run returns, which it does with
  /// kRunsOn: the caller leaves everything set up.
  int Run();
  /// Shows why the game cannot start, over an empty frame, until the window is closed,
  /// Escape or the card's button is pressed, or --frames ran (with --screenshot, the last
  /// frame is written). Says nothing more when no window opens.
  void ShowRefusal(const std::string& why);
  static constexpr int kRunsOn = -1;

  struct Loop;

 private:
  const SimOptions& options_;
};
