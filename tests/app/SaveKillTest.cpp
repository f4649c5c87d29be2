// The game killed (SIGKILL) at random moments while it wins level after level: after every
// kill the saved file opens, and each saved value is the one before or after its last write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "RunHotbone.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

extern char** environ;

namespace {

constexpr const char* kLevel = "GAME_LEVELID";
constexpr const char* kGold = "GAME_GOLDNUM";
constexpr int kWins = 200;

using Clock = std::chrono::steady_clock;

// One run of the game with its live trace on a pipe.
class Game {
 public:
  Game(const std::string& dataDir, unsigned seed) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string seedText = std::to_string(seed);
    std::vector<std::string> args = {HOTBONE_EXE,  "sim",        "--levels", "100000",
                                     "--frames",   "1000000000", "--seed",   seedText,
                                     "--data-dir", dataDir,      "--trace",  "-"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, HOTBONE_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~Game() {
    if (pid_ > 0) Kill();
    if (fd_ >= 0) ::close(fd_);
  }
  bool started() const { return pid_ > 0 && fd_ >= 0; }

  /// The next whole line, or false at the deadline or the end of the output.
  bool ReadLine(std::string& line, Clock::time_point deadline) {
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  /// Kills and reaps the process; true when SIGKILL ended it.
  bool Kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

using Values = std::map<std::string, int>;

// The game killed at random moments: the file must hold what the last save traced as done,
// or that and the one save under way, whole. Every save that raises the level carries the
// gold the win paid.
TEST(Saves, SurviveSigkillAtRandomMomentsOverTwoHundredWins) {
  ScratchDir dir("hb_save_kill");
  const std::string data = dir / "data";
  engine::Log::SetQuiet(true);
  std::mt19937 rng(20261224);
  Values saved = {{kLevel, 1}, {kGold, 0}};
  int runs = 0, cutShort = 0, wins = 0, levelSaves = 0;
  int level = 1;
  while (level < 1 + kWins) {
    ASSERT_LT(runs, 4000) << "too little progress: level " << level << " after " << runs;
    Game game(data, static_cast<unsigned>(++runs));
    ASSERT_TRUE(game.started());
    // Half the kills land at a random time, half right after a random write was traced (the
    // moments the file is being written).
    const bool atWrite = rng() % 2 == 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(atWrite ? 20000 : rng() % 1500);
    int writesBeforeKill = 1 + static_cast<int>(rng() % 6);
    Values pending;  // traced since the last save that was traced as done
    std::string line;
    auto take = [&](const std::string& text) {
      const nlohmann::json r = nlohmann::json::parse(text, nullptr, false);
      if (!r.is_object()) return;
      const std::string kind = r.value("kind", "");
      if (kind == "result" && r.value("win", false)) ++wins;
      if (kind == "saved") {
        if (pending.count(kLevel) && pending[kLevel] > saved[kLevel]) {
          ++levelSaves;
          EXPECT_TRUE(pending.count(kGold))
              << "run " << runs << ": level " << pending[kLevel] << " saved without its gold";
        }
        for (const auto& [key, value] : pending) saved[key] = value;
        pending.clear();
        return;
      }
      if (kind != "pref") return;
      const std::string key = r.value("key", "");
      ASSERT_TRUE(saved.count(key)) << text;
      ASSERT_TRUE(r["value"].is_number_integer()) << text;
      pending[key] = r["value"].get<int>();
      if (atWrite) --writesBeforeKill;
    };
    while ((!atWrite || writesBeforeKill > 0) && game.ReadLine(line, deadline)) take(line);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game.Kill()) << "run " << runs << " ended before it was killed";
    // What it wrote before the signal landed is still in the pipe.
    while (game.ReadLine(line, Clock::now() + std::chrono::seconds(5))) take(line);
    ASSERT_FALSE(HasFatalFailure());

    engine::Log::ClearRecent();
    engine::SqlitePrefStore store(data);
    ASSERT_TRUE(store.durable()) << "run " << runs;
    ASSERT_TRUE(engine::Log::Recent().empty())
        << "run " << runs << ": " << engine::Log::Recent()[0];
    Values stored;
    for (const auto& [key, value] : saved) stored[key] = store.GetInt(key, key == kLevel ? 1 : 0);
    Values whole = saved;
    for (const auto& [key, value] : pending) whole[key] = value;
    ASSERT_TRUE(stored == saved || stored == whole)
        << "run " << runs << ": level " << stored[kLevel] << " gold " << stored[kGold]
        << "; saved level " << saved[kLevel] << " gold " << saved[kGold] << ", under way level "
        << whole[kLevel] << " gold " << whole[kGold];
    if (stored != whole) ++cutShort;
    ASSERT_GE(stored[kLevel], level) << "run " << runs << ": the saved level went down";
    saved = stored;
    level = stored[kLevel];
  }
  std::printf(
      "%d wins saved over %d killed runs (%d wins seen, %d level saves traced); %d kills "
      "cut a save short\n",
      level - 1, runs, wins, levelSaves, cutShort);
  EXPECT_GT(saved[kGold], 0);
  EXPECT_GT(levelSaves, 0);
}

}  // namespace
