#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/SimOptions.h"

/// One run of the game from the command line: headless sim or the demo.
class Session {
 public:
  explicit Session(SimOptions options) : options_(std::move(options)) {}
  /// Runs to the end, on the calling thread, in a run of its own; the process exit code.
  int Run();
  /// With keepTrace: the trace of the run that ended, one record a line.
  const std::vector<std::string>& traceLines() const { return traceLines_; }
  /// The first error the run logged, or empty.
  const std::string& firstError() const { return firstError_; }

 private:
  /// Exit code 2 (after saying why) when the arguments that name files conflict; else 0.
  int Refusal() const;

  SimOptions options_;
  std::vector<std::string> traceLines_;
  std::string firstError_;
};
