#include "app/balance/BalanceRun.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "app/StopSignal.h"
#include "app/balance/BalanceReport.h"
#include "app/balance/ChildProcess.h"
#include "app/balance/LevelSummary.h"
#include "app/balance/MatchStats.h"
#include "app/balance/ReportFiles.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

MatchStats PlayMatch(const std::string& program, int level, uint64_t seed) {
  MatchStats stats;
  stats.level = level;
  stats.seed = seed;
  MatchTraceReader reader(stats);
  const std::vector<std::string> args = {
      "sim",    "--levels",           "1",       "--level", std::to_string(level),
      "--seed", std::to_string(seed), "--trace", "-"};
  ChildResult child = RunChild(program, args, [&](std::string_view line) { reader.Line(line); });
  stats.exitCode = child.exitCode;
  if (child.exitCode != 0) {
    std::string why = child.errors.substr(0, child.errors.find('\n'));
    if (child.signal != 0) why = "ended by signal " + std::to_string(child.signal);
    stats.error = why.empty() ? "exit status " + std::to_string(child.exitCode) : why;
  }
  return stats;
}

double ChildCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The bar on a terminal, redrawn in place; elsewhere a plain line at each tenth.
class Progress {
 public:
  explicit Progress(int total) : total_(total), terminal_(::isatty(2) == 1) {}

  void Show(int done, double elapsed) {
    const double rate = elapsed > 0 ? done / elapsed : 0.0;
    const double left = rate > 0 ? (total_ - done) / rate : 0.0;
    if (terminal_) {
      constexpr int kCells = 30;
      const int full = total_ > 0 ? done * kCells / total_ : kCells;
      std::fprintf(stderr, "\r[%s%s] %d/%d matches, %.1f/s, %.0f s left ",
                   std::string(full, '#').c_str(), std::string(kCells - full, '.').c_str(), done,
                   total_, rate, left);
      if (done == total_) std::fputc('\n', stderr);
      std::fflush(stderr);
      return;
    }
    const int tenth = total_ > 0 ? done * 10 / total_ : 10;
    if (tenth == lastTenth_ && done != total_) return;
    if (done == total_ && lastDone_ == total_) return;
    lastTenth_ = tenth;
    lastDone_ = done;
    std::fprintf(stderr, "balance: %d/%d matches, %.1f/s, %.0f s left\n", done, total_, rate, left);
  }

 private:
  int total_;
  bool terminal_;
  int lastTenth_ = -1;
  int lastDone_ = -1;
};

}  // namespace

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

int RunBalance(const BalanceOptions& options, const std::string& program) {
  // Ordered by level, then seed: the order of the report, whatever finishes first.
  std::vector<MatchStats> matches;
  for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
    for (int seed = 1; seed <= options.runs; ++seed) {
      MatchStats m;
      m.level = level;
      m.seed = static_cast<uint64_t>(seed);
      matches.push_back(m);
    }
  }
  const int total = static_cast<int>(matches.size());
  const int jobs = std::min(total, options.jobs > 0 ? options.jobs : AvailableCores());

  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0;
  const Clock::time_point start = Clock::now();
  const double cpuBefore = ChildCpuSeconds();
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (int i; StopSignal::received() == 0 && (i = next.fetch_add(1)) < total;) {
        // Each worker writes only its own slots; the join below orders them for the reader.
        matches[i] = PlayMatch(program, matches[i].level, matches[i].seed);
        std::lock_guard<std::mutex> lock(mutex);
        ++done;
        changed.notify_one();
      }
    });
  }
  Progress progress(total);
  {
    std::unique_lock<std::mutex> lock(mutex);
    int shown = -1;
    while (done < total && StopSignal::received() == 0) {
      changed.wait_for(lock, std::chrono::milliseconds(250));
      if (done != shown) progress.Show(done, Seconds(Clock::now() - start));
      shown = done;
    }
  }
  for (std::thread& w : workers) w.join();
  if (StopSignal::received() != 0) {
    std::fprintf(stderr, "\nbalance: stopped; no report written\n");
    return 1;
  }
  const double wall = Seconds(Clock::now() - start);
  const double cpu = ChildCpuSeconds() - cpuBefore;

  std::vector<LevelSummary> levels;
  int failed = 0;
  const MatchStats* firstFailure = nullptr;
  for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
    std::vector<MatchStats> of(matches.begin() + (level - options.firstLevel) * options.runs,
                               matches.begin() + (level - options.firstLevel + 1) * options.runs);
    levels.push_back(Summarize(level, of));
    failed += levels.back().failed;
  }
  for (const MatchStats& m : matches) {
    if (!firstFailure && (m.exitCode != 0 || !m.error.empty())) firstFailure = &m;
  }

  std::string error;
  const bool written =
      WriteReportFiles(options.outDir,
                       {{"report.md", balance_report::Markdown(levels, options.runs)},
                        {"report.csv", balance_report::LevelsCsv(levels)},
                        {"matches.csv", balance_report::MatchesCsv(matches)},
                        {"winrate.svg", balance_report::WinRateSvg(levels)},
                        {"length.svg", balance_report::LengthSvg(levels)}},
                       error);
  std::printf(
      "balance: %d matches in %.2f s with %d job%s: %.1f matches/s, %.1f matches/s per core "
      "(%.3f s of CPU per match)\n",
      total, wall, jobs, jobs == 1 ? "" : "s", wall > 0 ? total / wall : 0.0,
      cpu > 0 ? total / cpu : 0.0, total > 0 ? cpu / total : 0.0);
  if (!written) {
    std::fprintf(stderr, "hotbone: cannot write the report: %s\n", error.c_str());
    return 1;
  }
  std::printf("report: %s/report.md\n", options.outDir.c_str());
  if (failed > 0) {
    std::fprintf(stderr, "hotbone: %d match%s failed; the first (level %d, seed %llu): %s\n",
                 failed, failed == 1 ? "" : "es", firstFailure->level,
                 static_cast<unsigned long long>(firstFailure->seed), firstFailure->error.c_str());
    return 1;
  }
  return 0;
}
