#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { kInfo, kWarn, kError };

/// Where a platform shows log lines instead of standard error (the phone's system log).
using LogSink = void (*)(LogLevel level, std::string_view text);

/// The engine log: standard error, the trace ({"kind":"log"}), and a short memory for tests.
/// Lines, the memory and the error count are those of the run bound to the calling thread.
/// Any thread.
class Log {
 public:
  /// Sends the lines that would go to standard error to `sink` instead, for every run of the
  /// process; nullptr goes back to standard error. The trace and the memory are unchanged.
  static void SetSink(LogSink sink);

  static void Info(std::string_view text);
  static void Warn(std::string_view text);
  static void Error(std::string_view text);

  /// Silences standard error, or the sink (the trace and the memory still get every line).
  static void SetQuiet(bool quiet);
  /// A copy of the most recent lines, oldest first (bounded).
  static std::vector<std::string> Recent();
  static void ClearRecent();
  /// True when some recent line contains `fragment`.
  static bool Contains(std::string_view fragment);
  /// Errors logged in the run so far, and the first of them.
  static long errorCount();
  static std::string firstError();
};

}  // namespace engine
