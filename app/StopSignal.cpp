#include "app/StopSignal.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gReceived = 0;

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Only async-signal-safe calls: a flag, and sigaction so that the next signal of either kind
// takes the default action.
void OnStop(int signal) {
  gReceived = signal;
  SetAction(SIG_DFL);
}

}  // namespace

void StopSignal::Install() { SetAction(OnStop); }

int StopSignal::received() { return gReceived; }

void StopSignal::Reraise() {
  int s = gReceived;
  if (s == 0) return;
  SetAction(SIG_DFL);
  std::raise(s);
}
