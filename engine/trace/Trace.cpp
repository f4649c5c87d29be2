#include "engine/trace/Trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/run/RunContext.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

bool IsRegularFile(FILE* f) {
  struct stat st {};
  return ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Trace& RunContext::trace() {
  static_assert(sizeof(Trace) <= sizeof(trace_.bytes) &&
                alignof(Trace) <= alignof(std::max_align_t));
  if (void* made = trace_.get()) return *static_cast<Trace*>(made);
  Trace* t = new (trace_.bytes) Trace;
  trace_.destroy = [](void* p) { static_cast<Trace*>(p)->~Trace(); };
  return *t;
}

Trace& Trace::Global() { return RunContext::Current().trace(); }

bool Trace::Open(const std::string& path) {
  Close();
  writeError_ = 0;
  if (path == "-") {
    file_ = stdout;
    ownsFile_ = false;
  } else {
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
  }
  if (!file_) return false;
  flushEach_ = !IsRegularFile(file_);
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  enabled_.store(true, std::memory_order_release);
  return true;
}

void Trace::Capture() {
  Close();
  capturing_ = true;
  lines_.clear();
  owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  enabled_.store(true, std::memory_order_release);
}

void Trace::NoteWrite(bool ok) {
  // The first failure is the one worth reporting; later ones usually follow from it.
  if (!ok && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

bool Trace::Flush() {
  WriteHandedOver();
  if (file_) {
    errno = 0;
    NoteWrite(std::fflush(file_) == 0);
  }
  return writeError_ == 0;
}

bool Trace::Close() {
  Flush();
  {
    std::lock_guard<std::mutex> lock(handOffLock_);
    enabled_.store(false, std::memory_order_release);
    handedOver_.clear();
    anyHandedOver_.store(false, std::memory_order_relaxed);
  }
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
  if (!enabled()) return TraceRecord(nullptr, nullptr);
  if (std::this_thread::get_id() != owner_.load(std::memory_order_relaxed)) {
    // The frame and time belong to the owner's thread: it stamps the line when it writes it.
    thread_local std::string handOff;
    handOff.clear();
    handOff += ",\"kind\":";
    AppendJsonString(handOff, kind);
    return TraceRecord(this, &handOff);
  }
  // Lines handed over before this one go first.
  WriteHandedOver();
  Stamp();
  line_ += ",\"kind\":";
  AppendJsonString(line_, kind);
  return TraceRecord(this, &line_);
}

void Trace::Stamp() {
  line_.clear();
  line_ += "{\"frame\":";
  AppendJsonNumber(line_, time_ ? static_cast<double>(time_->frameCount) : 0.0);
  line_ += ",\"time\":";
  // Rounded so traces compare equal across builds that differ in float noise only.
  double t = time_ ? std::round(time_->time * 1e6) / 1e6 : 0.0;
  AppendJsonNumber(line_, t);
}

void Trace::Finish(std::string& line) {
  if (&line == &line_) {
    Write();
    return;
  }
  std::lock_guard<std::mutex> lock(handOffLock_);
  if (!enabled_.load(std::memory_order_relaxed)) return;  // closed meanwhile
  handedOver_.push_back(std::move(line));
  anyHandedOver_.store(true, std::memory_order_release);
}

void Trace::WriteHandedOver() {
  if (!anyHandedOver_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard<std::mutex> lock(handOffLock_);
    takenOver_.swap(handedOver_);
    anyHandedOver_.store(false, std::memory_order_relaxed);
  }
  for (const std::string& rest : takenOver_) {
    Stamp();
    line_ += rest;
    Write();
  }
  takenOver_.clear();
}

void Trace::Write() {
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
  if (trace_) trace_->Finish(*line_);
}

void TraceRecord::Key(std::string_view key) {
  *line_ += ',';
  Trace::AppendJsonString(*line_, key);
  *line_ += ':';
}

TraceRecord& TraceRecord::Num(std::string_view key, double value) {
  if (!trace_) return *this;
  Key(key);
  Trace::AppendJsonNumber(*line_, value);
  return *this;
}

TraceRecord& TraceRecord::Int(std::string_view key, int64_t value) {
  if (!trace_) return *this;
  Key(key);
  *line_ += std::to_string(value);
  return *this;
}

TraceRecord& TraceRecord::Str(std::string_view key, std::string_view value) {
  if (!trace_) return *this;
  Key(key);
  Trace::AppendJsonString(*line_, value);
  return *this;
}

TraceRecord& TraceRecord::Bool(std::string_view key, bool value) {
  if (!trace_) return *this;
  Key(key);
  *line_ += value ? "true" : "false";
  return *this;
}

TraceRecord& TraceRecord::Raw(std::string_view key, std::string_view json) {
  if (!trace_) return *this;
  Key(key);
  *line_ += json;
  return *this;
}

}  // namespace engine
