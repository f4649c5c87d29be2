/*
 * Builds JSON lines and writes them to a descriptor, to memory, or to neither when closed. Record
 * starts a line, the builder appends fields to it, and the builder's destructor hands it to
 * Finish. The owner's line goes straight on to Write, while another thread's line waits under a
 * lock until the owner stamps and writes it. Write gathers whole lines in a buffer that Drain
 * empties. Two process-wide atomics follow the end of the last whole line, so a signal handler can
 * cut the file there.
 */
#include "engine/trace/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/run/RunContext.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// A failed fstat counts as not regular, which makes Open choose a write per record.
bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A block is written once this much is waiting.
constexpr size_t kBlock = 64 * 1024;

// Where the last whole line of the trace file ends, for a signal handler to cut back to.
std::atomic<int> gCutFd{-1};
std::atomic<int64_t> gWholeEnd{-1};
static_assert(std::atomic<int64_t>::is_always_lock_free);

}  // namespace

// A value of -1 in either atomic means there is no regular file to cut, and nothing happens.
void Trace::CutToWholeLines() {
  const int fd = gCutFd.load();
  const int64_t end = gWholeEnd.load();
  if (fd >= 0 && end >= 0) (void)::ftruncate(fd, end);
}

Trace& RunContext::trace() {
  static_assert(sizeof(Trace) <= sizeof(trace_.bytes) &&
                alignof(Trace) <= alignof(std::max_align_t));
  if (void* made = trace_.get()) return *static_cast<Trace*>(made);
  Trace* t = new (trace_.bytes) Trace;
  trace_.destroy = [](void* p) { static_cast<Trace*>(p)->~Trace(); };
  return *t;
}

bool Trace::Open(const std::string& path) {
  Close();
  // Cleared after Close, so a failure of the previous trace is not reported against this one.
  writeError_ = 0;
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ownsFd_ = fd_ >= 0;
  }
  if (fd_ < 0) return false;
  flushEach_ = !IsRegularFile(fd_);
  out_.clear();
  out_.reserve(kBlock + 4096);
  // Standard output may be redirected to a file that already holds text, so counting starts at the
  // current offset rather than at 0.
  fileEnd_ = flushEach_ ? -1 : static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
  if (fileEnd_ >= 0) {
    // Stored before the descriptor because the handler reads the descriptor first: once it sees
    // this one, an end for it is already there.
    gWholeEnd.store(fileEnd_);
    gCutFd.store(fd_);
  }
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
  Drain();
  return writeError_ == 0;
}

void Trace::Drain() {
  if (fd_ < 0 || out_.empty()) return;
  if (fd_ == STDOUT_FILENO) std::fflush(stdout);  // what the program printed goes first
  size_t done = 0;
  // A write may take only part of the block, so the loop goes on from what was accepted and
  // retries when a signal interrupts it.
  while (done < out_.size()) {
    const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      NoteWrite(false);
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (fileEnd_ >= 0 && done > 0) {
    // After a partial write the last accepted byte may lie inside a line. With fileEnd_ 100, 10
    // bytes written and the last newline at index 6, the whole lines end at 107 while fileEnd_
    // becomes 110.
    const size_t newline = out_.rfind('\n', done - 1);
    if (newline != std::string::npos && gCutFd.load() == fd_)
      gWholeEnd.store(fileEnd_ + static_cast<int64_t>(newline) + 1);
    fileEnd_ += static_cast<int64_t>(done);
  }
  // After a failure the unwritten rest is dropped too; writeError_ keeps the record of it.
  out_.clear();
}

bool Trace::Close() {
  Flush();
  {
    // Finish tests enabled_ under this same lock, so no line can slip in after the list is
    // cleared.
    std::lock_guard<std::mutex> lock(handOffLock_);
    enabled_.store(false, std::memory_order_release);
    handedOver_.clear();
    anyHandedOver_.store(false, std::memory_order_relaxed);
  }
  // Another run's trace may have taken the cut over since.
  if (int mine = fd_; fileEnd_ >= 0 && gCutFd.compare_exchange_strong(mine, -1))
    gWholeEnd.store(-1);
  if (fd_ >= 0 && ownsFd_) {
    errno = 0;
    NoteWrite(::close(fd_) == 0);
  }
  fd_ = -1;
  ownsFd_ = false;
  flushEach_ = false;
  fileEnd_ = -1;
  capturing_ = false;
  return writeError_ == 0;
}

// When tracing is off the record has a null trace and its field calls do nothing. Each thread
// builds its lines in one reused buffer, so a record must go out of scope before the same thread
// starts another on this trace.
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

// The address tells whose line it is: the trace's own buffer is written at once, any other is
// queued for the owner.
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
    // Swapping keeps the lock short, since the file is written after it is released, and lets both
    // lists keep their capacity.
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

// Adds the closing brace that Stamp's opening one waits for. Until then the line is not valid
// JSON.
void Trace::Write() {
  line_ += '}';
  if (capturing_) lines_.push_back(line_);
  if (fd_ >= 0) {
    out_ += line_;
    out_ += '\n';
    if (flushEach_ || out_.size() >= kBlock) Drain();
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

// Whole numbers below 1e15 print without exponent or fraction, so 3.0 gives 3; others get nine
// significant digits. JSON has no NaN or infinity, so those become null.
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

// Goes through to_string rather than AppendJsonNumber, so large values keep all their digits.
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
