#include "engine/trace/Log.h"

#include <cstdio>

#include "engine/trace/Trace.h"

namespace engine {
namespace {

constexpr size_t kRecentLimit = 512;

struct LogState {
  bool quiet = false;
  std::vector<std::string> recent;
  long errors = 0;
  std::string firstError;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(const char* level, std::string_view text) {
  LogState& s = State();
  if (!s.quiet)
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.data());
  if (s.recent.size() >= kRecentLimit) s.recent.erase(s.recent.begin());
  s.recent.emplace_back(text);
  Trace::Global().Record("log").Str("text", text);
}

}  // namespace

void Log::Info(std::string_view text) { Write("info", text); }
void Log::Warn(std::string_view text) { Write("warn", text); }
void Log::Error(std::string_view text) {
  LogState& s = State();
  if (s.errors++ == 0) s.firstError = text;
  Write("error", text);
}
long Log::errorCount() { return State().errors; }
const std::string& Log::firstError() { return State().firstError; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
const std::vector<std::string>& Log::Recent() { return State().recent; }
void Log::ClearRecent() { State().recent.clear(); }

bool Log::Contains(std::string_view fragment) {
  for (const auto& line : State().recent) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
