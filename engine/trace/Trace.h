#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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
  explicit TraceRecord(Trace* trace) : trace_(trace) {}
  void Key(std::string_view key);
  Trace* trace_;  // null when tracing is off
};

/// One JSON object per line: {"frame":N,"time":T,"kind":K,...}.
class Trace {
 public:
  static Trace& Global();

  /// Writes to a file ("-" = standard output), replacing what it held. Returns false when it
  /// cannot be opened. A pipe or terminal gets each record as it is made, so that a reader
  /// watching a live run (or one killed mid-run) sees everything up to that moment; a
  /// regular file is written in blocks.
  bool Open(const std::string& path);
  /// Keeps lines in memory instead (tests).
  void Capture();
  /// Pushes buffered lines to the file. False once any write has failed.
  bool Flush();
  /// Flushes and closes. False when any line since Open failed to reach the file.
  bool Close();
  bool enabled() const { return file_ != nullptr || capturing_; }
  /// The errno of the first failed write since Open, 0 while every write has succeeded.
  int writeError() const { return writeError_; }

  /// Frame number and game time come from here; without it both read 0.
  void SetTime(const Time* time) { time_ = time; }
  TraceRecord Record(std::string_view kind);

  const std::vector<std::string>& captured() const { return lines_; }
  void ClearCaptured() { lines_.clear(); }

  static void AppendJsonString(std::string& out, std::string_view s);
  static void AppendJsonNumber(std::string& out, double v);

 private:
  friend class TraceRecord;
  void Finish();
  void NoteWrite(bool ok);

  FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool flushEach_ = false;
  bool capturing_ = false;
  int writeError_ = 0;
  const Time* time_ = nullptr;
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace engine
