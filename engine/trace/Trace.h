#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct Time;
class Trace;

/// Builds one trace record; the record is written when the builder goes out of scope.
class TraceRecord {
 public:
  TraceRecord(const TraceRecord&) = delete;
  TraceRecord& operator=(const TraceRecord&) = delete;
  ~TraceRecord();

  TraceRecord& Num(std::string_view key, double value);
  TraceRecord& Int(std::string_view key, int64_t value);
  TraceRecord& Str(std::string_view key, std::string_view value);
  TraceRecord& Bool(std::string_view key, bool value);
  /// `json` must already be a valid JSON value.
  TraceRecord& Raw(std::string_view key, std::string_view json);

 private:
  friend class Trace;
  TraceRecord(Trace* trace, std::string* line) : trace_(trace), line_(line) {}
  void Key(std::string_view key);
  Trace* trace_;       // null when tracing is off
  std::string* line_;  // the line being built: the trace's own, or the calling thread's
};

/// One JSON object per line: {"frame":N,"time":T,"kind":K,...}.
///
/// The thread that opens the trace (the main thread) owns it: only it opens, flushes, closes
/// and reads the frame and time. Any other thread may record; its lines are handed over to the
/// owner, which writes them, stamped with its own frame and time, just before its next record
/// (or at the next flush or close). While nothing is handed over, the owner's records take no
/// lock, and they allocate nothing once its line buffer has grown.
class Trace {
 public:
  /// Writes to a file ("-" = standard output), replacing what it held, and makes the calling
  /// thread the owner. Returns false when it cannot be opened. A pipe or terminal gets each
  /// record as it is made, so that a reader watching a live run (or one killed mid-run) sees
  /// everything up to that moment; a regular file is written in blocks of whole lines.
  bool Open(const std::string& path);
  /// Cuts a regular trace file back to its last whole line. Only async-signal-safe calls: for
  /// a signal handler that ends the process while a block may be half written.
  static void CutToWholeLines();
  /// Keeps lines in memory instead (tests), owned by the calling thread.
  void Capture();
  /// Writes the lines handed over and pushes buffered lines to the file. False once any write
  /// has failed.
  bool Flush();
  /// Flushes and closes; lines handed over after this are dropped. False when any line since
  /// Open failed to reach the file.
  bool Close();
  /// Any thread.
  bool enabled() const { return enabled_.load(std::memory_order_acquire); }
  /// The errno of the first failed write since Open, 0 while every write has succeeded.
  int writeError() const { return writeError_; }

  /// Frame number and game time come from here; without it both read 0. Owner only.
  void SetTime(const Time* time) { time_ = time; }
  /// Any thread.
  TraceRecord Record(std::string_view kind);

  const std::vector<std::string>& captured() const { return lines_; }
  void ClearCaptured() { lines_.clear(); }

  static void AppendJsonString(std::string& out, std::string_view s);
  static void AppendJsonNumber(std::string& out, double v);

 private:
  friend class TraceRecord;
  /// Starts the owner's line with its frame and time.
  void Stamp();
  void Finish(std::string& line);
  /// Writes the owner's line.
  void Write();
  /// Owner: writes the lines other threads have handed over, in the order they came.
  void WriteHandedOver();
  void NoteWrite(bool ok);
  /// Writes the block of whole lines waiting in `out_`.
  void Drain();

  std::atomic<bool> enabled_{false};
  std::atomic<std::thread::id> owner_{};
  int fd_ = -1;
  bool ownsFd_ = false;
  bool flushEach_ = false;
  std::string out_;       // whole lines not yet written
  int64_t fileEnd_ = -1;  // offset after the last byte written; -1 where there is none
  bool capturing_ = false;
  int writeError_ = 0;
  const Time* time_ = nullptr;
  std::string line_;
  std::vector<std::string> lines_;
  // Lines from other threads, from their "kind" on, waiting for the owner.
  std::mutex handOffLock_;
  std::vector<std::string> handedOver_;
  std::atomic<bool> anyHandedOver_{false};
  std::vector<std::string> takenOver_;  // owner only: the batch being written
};

}  // namespace engine
