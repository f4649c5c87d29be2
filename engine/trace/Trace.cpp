#include "engine/trace/Trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/time/Time.h"

namespace engine {
namespace {

bool IsRegularFile(FILE* f) {
  struct stat st {};
  return ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Trace& Trace::Global() {
  static Trace trace;
  return trace;
}

bool Trace::Open(const std::string& path) {
  Close();
  writeError_ = 0;
  if (path == "-") {
    file_ = stdout;
    ownsFile_ = false;
    flushEach_ = !IsRegularFile(file_);
    return true;
  }
  file_ = std::fopen(path.c_str(), "w");
  ownsFile_ = file_ != nullptr;
  if (file_) flushEach_ = !IsRegularFile(file_);
  return file_ != nullptr;
}

void Trace::Capture() {
  Close();
  capturing_ = true;
  lines_.clear();
}

void Trace::NoteWrite(bool ok) {
  // The first failure is the one worth reporting; later ones usually follow from it.
  if (!ok && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

bool Trace::Flush() {
  if (file_) {
    errno = 0;
    NoteWrite(std::fflush(file_) == 0);
  }
  return writeError_ == 0;
}

bool Trace::Close() {
  Flush();
  if (file_ && ownsFile_) {
    errno = 0;
    NoteWrite(std::fclose(file_) == 0);
  }
  file_ = nullptr;
  ownsFile_ = false;
  flushEach_ = false;
  capturing_ = false;
  return writeError_ == 0;
}

TraceRecord Trace::Record(std::string_view kind) {
  if (!enabled()) return TraceRecord(nullptr);
  line_.clear();
  line_ += "{\"frame\":";
  AppendJsonNumber(line_, time_ ? static_cast<double>(time_->frameCount) : 0.0);
  line_ += ",\"time\":";
  // Rounded so traces compare equal across builds that differ in float noise only.
  double t = time_ ? std::round(time_->time * 1e6) / 1e6 : 0.0;
  AppendJsonNumber(line_, t);
  line_ += ",\"kind\":";
  AppendJsonString(line_, kind);
  return TraceRecord(this);
}

void Trace::Finish() {
  line_ += '}';
  if (capturing_) lines_.push_back(line_);
  if (file_) {
    line_ += '\n';
    errno = 0;
    NoteWrite(std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size());
    if (flushEach_) NoteWrite(std::fflush(file_) == 0);
  }
}

void Trace::AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Trace::AppendJsonNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.9g", v);
  }
  out += buf;
}

TraceRecord::~TraceRecord() {
  if (trace_) trace_->Finish();
}

void TraceRecord::Key(std::string_view key) {
  trace_->line_ += ',';
  Trace::AppendJsonString(trace_->line_, key);
  trace_->line_ += ':';
}

TraceRecord& TraceRecord::Num(std::string_view key, double value) {
  if (!trace_) return *this;
  Key(key);
  Trace::AppendJsonNumber(trace_->line_, value);
  return *this;
}

TraceRecord& TraceRecord::Int(std::string_view key, int64_t value) {
  if (!trace_) return *this;
  Key(key);
  trace_->line_ += std::to_string(value);
  return *this;
}

TraceRecord& TraceRecord::Str(std::string_view key, std::string_view value) {
  if (!trace_) return *this;
  Key(key);
  Trace::AppendJsonString(trace_->line_, value);
  return *this;
}

TraceRecord& TraceRecord::Bool(std::string_view key, bool value) {
  if (!trace_) return *this;
  Key(key);
  trace_->line_ += value ? "true" : "false";
  return *this;
}

TraceRecord& TraceRecord::Raw(std::string_view key, std::string_view json) {
  if (!trace_) return *this;
  Key(key);
  trace_->line_ += json;
  return *this;
}

}  // namespace engine
