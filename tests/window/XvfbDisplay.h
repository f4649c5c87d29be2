#pragma once
// A private X server for the tests that open a window: Xvfb picks a free display number and
// reports it, so parallel test programs never share one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class XvfbDisplay {
 public:
  /// Starts Xvfb; `ok()` is false (with `why()`) when no X server can be started here.
  XvfbDisplay() {
    const char* tmp = std::getenv("TMPDIR");
    log_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/hotbone-xvfb-" + std::to_string(::getpid()) +
           ".log";
    // Servers starting at the same moment can both settle on one display number, and the loser
    // exits ("server already running"): a few tries, a little apart, get a number of our own.
    for (int attempt = 0; attempt < 5 && !ok(); ++attempt) {
      if (attempt > 0) ::usleep(static_cast<useconds_t>(100000 + 50000 * (::getpid() % 7)));
      Start();
    }
  }
  ~XvfbDisplay() { Stop(); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }
  const std::string& display() const { return display_; }

 private:
  void Start() {
    int fds[2];
    if (::pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      // Its complaints go to a file of its own, shown only if it dies under a test.
      if (!std::freopen(log_.c_str(), "w", stderr)) std::freopen("/dev/null", "w", stderr);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x2000x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buf[32] = {};
    ssize_t n = ::read(fds[0], buf, sizeof buf - 1);  // the display number, once it is ready
    ::close(fds[0]);
    if (pid_ < 0 || n <= 0) {
      why_ = "Xvfb could not be started (install xvfb)";
      Stop();
      return;
    }
    display_ = ":" + std::to_string(std::atoi(buf));
  }
  void Stop() {
    if (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        if (ok()) {
          // It ended before we asked: whatever the window tests saw after that is its fault.
          std::fprintf(stderr, "Xvfb %s ended on its own (status %d); its log:\n", display_.c_str(),
                       status);
          if (FILE* f = std::fopen(log_.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f)) std::fputs(line, stderr);
            std::fclose(f);
          }
        }
      } else {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
      }
      pid_ = -1;
    }
    if (!log_.empty()) std::remove(log_.c_str());
  }
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
  std::string log_;
};
