#include "app/StopSignal.h"

#include <signal.h>

#include <csignal>
#include <cstdio>

#include "engine/trace/Trace.h"

namespace {

volatile std::sig_atomic_t gReceived = 0;

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The second stop ends the process at once, by that signal; a trace block it cut short in
// the middle of a line is cut back to its last whole line first. Async-signal-safe calls only.
void OnSecondStop(int signal) {
  engine::Trace::CutToWholeLines();
  SetAction(SIG_DFL);
  raise(signal);  // delivered as the handler returns
}

// Only async-signal-safe calls: a flag, and sigaction so that the next signal of either kind
// ends the process.
void OnStop(int signal) {
  gReceived = signal;
  SetAction(OnSecondStop);
}

}  // namespace

void StopSignal::Install() { SetAction(OnStop); }

int StopSignal::received() { return gReceived; }

void StopSignal::Reraise() {
  int s = gReceived;
  if (s == 0) return;
  // What was printed is still in the buffers of the standard streams, which ending by a
  // signal would drop (a summary sent to a file, say).
  std::fflush(nullptr);
  SetAction(SIG_DFL);
  std::raise(s);
}
