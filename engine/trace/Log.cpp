#include "engine/trace/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/trace/RecentList.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

constexpr size_t kRecentLimit = 512;

// Any thread may log (the stand-ins' own threads do): one lock keeps standard error, the
// memory and the trace in the same order.
struct LogState {
  std::mutex mutex;
  bool quiet = false;
  RecentList<std::string> recent{kRecentLimit};
  long errors = 0;
  std::string firstError;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(const char* level, std::string_view text, bool error = false) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (error && s.errors++ == 0) s.firstError = text;
  if (!s.quiet)
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.data());
  s.recent.push_back(std::string(text));
  Trace::Global().Record("log").Str("text", text);
}

}  // namespace

void Log::Info(std::string_view text) { Write("info", text); }
void Log::Warn(std::string_view text) { Write("warn", text); }
void Log::Error(std::string_view text) { Write("error", text, true); }

long Log::errorCount() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.errors;
}

std::string Log::firstError() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.firstError;
}

void Log::SetQuiet(bool quiet) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.quiet = quiet;
}

std::vector<std::string> Log::Recent() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.recent.ToVector();
}

void Log::ClearRecent() {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.recent.clear();
}

bool Log::Contains(std::string_view fragment) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& line : s.recent) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
