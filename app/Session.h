#pragma once
#include "app/SimOptions.h"

/// One run of the game from the command line: headless sim or the demo.
class Session {
 public:
  explicit Session(SimOptions options) : options_(std::move(options)) {}
  /// Runs to the end; the process exit code.
  int Run();

 private:
  SimOptions options_;
};
