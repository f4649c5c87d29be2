#pragma once
#include <string>
#include <vector>

#include "app/SimOptions.h"

/// What the command line asks for: a run with these options, the help text, or a refusal.
struct CommandLine {
  enum class Action { kRun, kHelp, kRefuse };
  Action action = Action::kRun;
  SimOptions options;
  /// The help text (kHelp), or the reason followed by the usage line (kRefuse).
  std::string text;

  /// Parses argv[1..]. Values are checked here; files are not looked at.
  static CommandLine Parse(const std::vector<std::string>& args);
};
