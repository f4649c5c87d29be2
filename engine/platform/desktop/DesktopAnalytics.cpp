/*
 * Turns analytics calls into JSON lines and sends each one to the trace, to an optional file and
 * to a short in-memory list. The event methods build the inner JSON fields, and Write wraps and
 * distributes them. Initialize has to come first, because Write drops events until then. There is
 * no lock around the shared state, so calls must not overlap between threads.
 */
#include "engine/platform/desktop/DesktopAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

std::string Quoted(std::string_view s) {
  std::string out;
  Trace::AppendJsonString(out, s);
  return out;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

DesktopAnalytics::~DesktopAnalytics() {
  if (file_) std::fclose(file_);
}

void DesktopAnalytics::UseAppVersionAsBuild() {
  run().trace().Record("sdk").Str("sdk", "analytics").Str("event", "build_from_app_version");
}

void DesktopAnalytics::Initialize() {
  if (initialized_) return;
  // Set before the file is tried, so a failed open is not retried and events still reach the trace
  // and memory.
  initialized_ = true;
  run().trace().Record("sdk").Str("sdk", "analytics").Str("event", "initialize");
  if (directory_.empty()) return;
  const std::filesystem::path path = directory_ / "analytics.jsonl";
  // Readable by the user only: the events describe how this person plays. A link in its place
  // is not followed, so the appends cannot land in some other file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Once fdopen succeeds the stream owns the descriptor, and fclose in the destructor closes both.
  // If it fails, the descriptor is still ours to close.
  if (fd >= 0) file_ = ::fdopen(fd, "a");
  if (!file_) {
    if (fd >= 0) ::close(fd);
    Log::Warn("analytics: cannot write " + path.string() + ": " + std::strerror(errno) +
              "; events go to the trace only");
  }
}

// The answer arrives inside this call, before it returns. A null listener is accepted and only the
// trace line is written.
void DesktopAnalytics::RequestTrackingAuthorization(TrackingAuthorizationListener* listener) {
  run().trace().Record("sdk").Str("sdk", "analytics").Str("event", "request_tracking");
  // A desktop has no such prompt; it answers as a user who has not decided.
  if (listener) listener->OnTrackingAuthorization(TrackingStatus::NotDetermined);
}

// Only the request is traced; the network is not used and no listener is added to it.
void DesktopAnalytics::SubscribeAdRevenue(AdNetwork&) {
  run().trace().Record("sdk").Str("sdk", "analytics").Str("event", "subscribe_ad_revenue");
}

void DesktopAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view progress,
                                        std::optional<int> score) {
  std::string fields =
      "\"status\":" + Quoted(ProgressionStatusName(status)) + ",\"progress\":" + Quoted(progress);
  // A missing score leaves the key out, so it stays distinct from a real 0; a score of 40 appends
  // ,"score":40 to the fields.
  if (score) fields += ",\"score\":" + std::to_string(*score);
  Write("progression", fields);
}

void DesktopAnalytics::AdEvent(AnalyticsAdAction action, AnalyticsAdType type,
                               std::string_view sdkName, std::string_view placement,
                               NoAdReason reason) {
  Write("ad", "\"action\":" + Quoted(AdActionName(action)) +
                  ",\"type\":" + Quoted(AdTypeName(type)) + ",\"sdk\":" + Quoted(sdkName) +
                  ",\"placement\":" + Quoted(placement) +
                  ",\"reason\":" + Quoted(NoAdReasonName(reason)));
}

// `fields` goes into the line as it stands, so callers must quote every string in it, and it must
// not be empty because a comma is put before it.
void DesktopAnalytics::Write(std::string_view event, const std::string& fields) {
  if (!initialized_) {
    if (!warned_) Log::Warn("analytics: an event was sent before the SDK started; dropped");
    warned_ = true;
    return;
  }
  std::string line = "{\"event\":" + Quoted(event) + "," + fields + "}";
  run().trace().Record("analytics").Raw("event", Quoted(event)).Raw("data", "{" + fields + "}");
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    // Flushing each event hands its line to the system at once, so it is not lost in the stream's
    // buffer if the process dies.
    std::fflush(file_);
  }
  lines_.push_back(std::move(line));
}

}  // namespace engine
