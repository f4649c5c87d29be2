/*
 * Records each log line in the state of the run bound to the calling thread and shows it on
 * standard error or in an installed sink. The three level functions all go through Write, which
 * takes the run's lock, counts errors, shows the line, stores it in the recent list and adds it to
 * the run's trace. The query functions take the same lock and return copies. The quiet switch and
 * the sink belong to the process, not to a run.
 */
#include "engine/trace/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>

#include "engine/run/RunContext.h"
#include "engine/trace/RecentList.h"
#include "engine/trace/Trace.h"

namespace engine {

// Any thread of a run may log (the stand-ins' own threads do): one lock keeps the run's memory
// and its trace in the same order.
class LogBook {
 public:
  // The 513th line pushes out the first.
  static constexpr size_t kRecentLimit = 512;
  std::mutex mutex;
  RecentList<std::string> recent{kRecentLimit};
  long errors = 0;
  std::string firstError;
};

// Builds the LogBook inside the run's own bytes on first use. call_once makes threads that log at
// the same moment agree on one object, and destroy tells the storage how to end it.
LogBook& RunContext::log() {
  static_assert(sizeof(LogBook) <= sizeof(log_.bytes) &&
                alignof(LogBook) <= alignof(std::max_align_t));
  std::call_once(logOnce_, [this] {
    new (log_.bytes) LogBook;
    log_.destroy = [](void* p) { static_cast<LogBook*>(p)->~LogBook(); };
  });
  return *static_cast<LogBook*>(static_cast<void*>(log_.bytes));
}

namespace {

// Standard error is the process's: one switch for every run.
std::atomic<bool> gQuiet{false};
std::atomic<LogSink> gSink{nullptr};

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kWarn:
      return "warn";
    case LogLevel::kError:
      return "error";
    default:
      return "info";
  }
}

void Write(LogLevel level, std::string_view text) {
  const bool error = level == LogLevel::kError;
  RunContext& run = RunContext::Current();
  LogBook& s = run.log();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The count before the increment is tested, so only the first error sets the text.
  if (error && s.errors++ == 0) s.firstError = text;
  if (!gQuiet.load(std::memory_order_relaxed)) {
    // The sink runs with the run's lock held, so it must not log or query the log of that run.
    if (LogSink sink = gSink.load(std::memory_order_acquire)) {
      sink(level, text);
    } else {
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                   text.data());
    }
  }
  s.recent.push_back(std::string(text));
  run.trace().Record("log").Str("text", text);
}

LogBook& State() { return RunContext::Current().log(); }

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::kInfo, text); }
void Log::Warn(std::string_view text) { Write(LogLevel::kWarn, text); }
void Log::Error(std::string_view text) { Write(LogLevel::kError, text); }

void Log::SetSink(LogSink sink) { gSink.store(sink, std::memory_order_release); }

long Log::errorCount() {
  LogBook& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.errors;
}

std::string Log::firstError() {
  LogBook& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.firstError;
}

void Log::SetQuiet(bool quiet) { gQuiet.store(quiet, std::memory_order_relaxed); }

std::vector<std::string> Log::Recent() {
  LogBook& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.recent.ToVector();
}

void Log::ClearRecent() {
  LogBook& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.recent.clear();
}

bool Log::Contains(std::string_view fragment) {
  LogBook& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const auto& line : s.recent) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
