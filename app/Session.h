#pragma once
#include <utility>

#include "app/SimOptions.h"

/// One run of the game from the command line: headless sim or the demo.
class Session {
 public:
  explicit Session(SimOptions options) : options_(std::move(options)) {}
  /// Runs to the end; the process exit code.
  int Run();

 private:
  /// Exit code 2 (after saying why) when the arguments that name files conflict; else 0.
  int Refusal() const;

  SimOptions options_;
};
