#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// How a child process ended.
struct ChildResult {
  /// The exit status, or -1 when it could not start or ended by a signal.
  int exitCode = -1;
  /// The signal that ended it, or 0.
  int signal = 0;
  /// Its standard error (the first 4 KiB), or why it could not start.
  std::string errors;
};

/// Runs `program` with `args` (argv[1..]) directly, never through a shell, with standard input
/// from /dev/null; hands each line of its standard output (without the newline) to `line` as
/// it comes, and waits for its end. Safe to call from several threads at once: the pipes are
/// close-on-exec, so no child holds another's open.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::function<void(std::string_view)>& line);
