/*
 * Starts a program with posix_spawn and reads its two output pipes in one poll loop until both
 * reach their end, then reaps the process. Standard output is cut into lines for the callback,
 * which runs on the calling thread, while standard error is collected up to a limit. The parent
 * has to close its own write ends right after the spawn, or the pipes would never report their
 * end.
 */
#include "app/balance/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

constexpr size_t kMaxErrors = 4096;

// There is no destructor, so each way out of RunChild calls Close. An end at -1 is not open, which
// makes Close fine to repeat or to call on a pipe that was never made.
struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void Close() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
    read = write = -1;
  }
};

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::function<void(std::string_view)>& line) {
  ChildResult result;
  Pipe out, err;
  if (!out.Open() || !err.Open()) {
    result.errors = std::string("cannot make a pipe: ") + std::strerror(errno);
    out.Close();
    err.Close();
    return result;
  }
  // The pointers borrow the text of program and args, which outlive the spawn. The list begins
  // with the program itself and ends with a null pointer, as exec requires.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not inherit close-on-exec, so the child keeps descriptors 1 and 2
  // while the pipes' original ends close.
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  pid_t pid = -1;
  // Returns the error number instead of setting errno, and does not search PATH.
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out.write);
  ::close(err.write);
  // Marked as closed, since a second close could hit a descriptor that another thread has just
  // been given under the same number.
  out.write = err.write = -1;
  if (spawned != 0) {
    result.errors = "cannot start " + program + ": " + std::strerror(spawned);
    out.Close();
    err.Close();
    return result;
  }

  std::string pending;
  char buffer[65536];
  // Both pipes are watched together: a child blocked on a full standard error pipe would never
  // finish its standard output.
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        fds[i].fd = -1;  // poll skips negative descriptors
        --open;
        continue;
      }
      if (i == 1) {
        // Takes only what still fits: with 4000 bytes held, a chunk of 500 adds 96. Later chunks
        // are still read and dropped, so the child does not block.
        result.errors.append(buffer,
                             std::min(static_cast<size_t>(n),
                                      kMaxErrors - std::min(kMaxErrors, result.errors.size())));
        continue;
      }
      // A read can end in mid-line: "ab\ncd" hands over "ab" and keeps "cd" for the next read. The
      // view passed to the callback is valid only during the call.
      pending.append(buffer, static_cast<size_t>(n));
      size_t from = 0;
      for (size_t at; (at = pending.find('\n', from)) != std::string::npos; from = at + 1) {
        line(std::string_view(pending).substr(from, at - from));
      }
      pending.erase(0, from);
    }
  }
  // The last line may lack its newline.
  if (!pending.empty()) line(pending);
  out.Close();
  err.Close();

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}
