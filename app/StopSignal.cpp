#include "app/StopSignal.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gReceived = 0;

void OnStop(int signal) { gReceived = signal; }

}  // namespace

void StopSignal::Install() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;  // the second signal takes the default action
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal::received() { return gReceived; }

void StopSignal::Reraise() {
  int s = gReceived;
  if (s == 0) return;
  std::signal(s, SIG_DFL);
  std::raise(s);
}
