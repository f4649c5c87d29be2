/*
 * Plays the study's matches on a pool of threads and turns their results into report files. The
 * workers share an atomic index that hands out the matches, and a mutex that guards the finished
 * count and the summed places, while the calling thread waits on a condition variable and draws
 * the progress. After the join the results become CSV text. A slice of a study writes that text as
 * it is, whereas a whole study parses it back and builds its report from the parsed rows. Failed
 * matches are counted first but change the exit code only after the files are written.
 */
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
#include "app/balance/MatchRows.h"
#include "app/balance/MatchRunner.h"
#include "app/balance/PlaceTally.h"
#include "app/balance/ReportFiles.h"
#include "app/balance/StudyPlan.h"
#include "app/balance/TemplateCount.h"
#include "engine/trace/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The matches run on this process's threads.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The bar on a terminal, redrawn in place; elsewhere a plain line at each tenth.
class Progress {
 public:
  // Descriptor 2 is standard error, where the progress goes, so redirecting standard output does
  // not change the style.
  explicit Progress(int total) : total_(total), terminal_(::isatty(2) == 1) {}

  void Show(int done, double elapsed) {
    // The estimate assumes the average rate so far holds: 10 of 40 matches in 5 s is 2 per second,
    // so 30 left take 15 s. Both divisions are guarded, as nothing may be done yet.
    const double rate = elapsed > 0 ? done / elapsed : 0.0;
    const double left = rate > 0 ? (total_ - done) / rate : 0.0;
    if (terminal_) {
      constexpr int kCells = 30;
      // Integer division rounds down, so the bar fills up only at the very end: 7 of 40 gives 7 *
      // 30 / 40 = 5 cells. An empty study counts as full.
      const int full = total_ > 0 ? done * kCells / total_ : kCells;
      std::fprintf(stderr, "\r[%s%s] %d/%d matches, %.1f/s, %.0f s left ",
                   std::string(full, '#').c_str(), std::string(kCells - full, '.').c_str(), done,
                   total_, rate, left);
      if (done == total_) std::fputc('\n', stderr);
      std::fflush(stderr);
      return;
    }
    const int tenth = total_ > 0 ? done * 10 / total_ : 10;
    // With 40 matches, the counts 4 to 7 all fall in tenth 1, and only the first one shown prints
    // a line. The initial -1 lets the first call print whatever its tenth.
    if (tenth == lastTenth_ && done != total_) return;
    // The final count passes the check above even within its tenth, so this keeps it from being
    // printed twice.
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
#ifndef __EMSCRIPTEN__  // no processes, hence no affinity, in a browser or under node
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  // Reached too when the affinity call fails. hardware_concurrency may return 0 when the count is
  // unknown, hence the floor of 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

int RunBalance(const BalanceOptions& options) {
  const Study study = Study::Of(options);
  // The slice's matches by level, then seed: the order of the rows, whatever finishes first.
  const std::vector<MatchKey> keys = SliceMatches(study);
  // Sized once, before the workers start: they write to its elements by index and firstFailure
  // later points into it, so it must not grow or shrink.
  std::vector<MatchStats> matches(keys.size());
  const int total = static_cast<int>(keys.size());
  // No more threads than matches, yet at least one: with total 0 a single worker starts, finds no
  // index and ends.
  const int jobs = std::max(1, std::min(total, options.jobs > 0 ? options.jobs : AvailableCores()));
  if (const int templates = LevelTemplateCount(); templates > 0 && study.lastLevel > templates) {
    // The first level of the range that has no template of its own: with 12 templates and levels
    // 10 to 15 this is 13, and the text says "levels 13 to 15 lie".
    const int first = std::max(study.firstLevel, templates + 1);
    const std::string which =
        first == study.lastLevel
            ? "level " + std::to_string(first) + " lies"
            : "levels " + std::to_string(first) + " to " + std::to_string(study.lastLevel) + " lie";
    std::fprintf(stderr,
                 "balance: warning: there are %d level templates; %s past the last, and each "
                 "match there plays a template drawn at random, as the game does (the report's "
                 "Template column says which)\n",
                 templates, which.c_str());
  }
  // Shared by reference with the workers, so it is filled in before they start and left alone
  // afterwards.
  MatchRunOptions run;
  // The matches' own log lines stay in their traces, as a child's standard error did.
  engine::Log::SetQuiet(true);
  run.maxSeconds = options.maxSeconds;

  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  int done = 0;
  PlaceTally places;  // summed as matches end: a match's own cells are then let go
  const Clock::time_point start = Clock::now();
  // Taken before the workers start, so that the CPU time spent on setting up is subtracted from
  // the throughput figures.
  const double cpuBefore = CpuSeconds();
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      // The stop signal is tested before an index is claimed, so a match under way is played to
      // its end and no new one begins. fetch_add gives each index to one worker; the claims beyond
      // total just end the loops.
      for (int i; StopSignal::received() == 0 && (i = next.fetch_add(1)) < total;) {
        // Each worker writes only its own slots; the join below orders them for the reader.
        matches[i] = PlayMatch(keys[i].level, keys[i].seed, run);
        // Held for the bookkeeping only, not while a match plays, so the matches run in parallel.
        std::lock_guard<std::mutex> lock(mutex);
        MatchStats& m = matches[i];
        // Places are summed per level and template, as one level may play different templates. A
        // match without a known template has no arena to be counted under.
        if (m.templateNumber > 0 && !m.places.empty()) {
          places[{m.level, m.templateNumber}].Add(m.places);
        }
        m.places = PlaceGrid();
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
      // The timeout matters for a stop signal, which does not notify the condition variable: it is
      // noticed within about a quarter of a second. The mutex is held again while drawing, so done
      // cannot move between the test and the drawing.
      changed.wait_for(lock, std::chrono::milliseconds(250));
      if (done != shown) progress.Show(done, Seconds(Clock::now() - start));
      shown = done;
    }
    if (total == 0) progress.Show(0, 0.0);
  }
  // Must come before every return below: the workers use this function's locals by reference, and
  // destroying a joinable std::thread ends the program.
  for (std::thread& w : workers) w.join();
  if (StopSignal::received() != 0) {
    std::fprintf(stderr, "\nbalance: stopped; no report written\n");
    return 1;
  }
  const double wall = Seconds(Clock::now() - start);
  const double cpu = CpuSeconds() - cpuBefore;

  int failed = 0;
  const MatchStats* firstFailure = nullptr;
  // Goes through the slots in key order, so "the first" failure is the lowest by level and then
  // seed, not the earliest to finish. The error texts are taken here because the CSV rows do not
  // carry them.
  for (const MatchStats& m : matches) {
    if (m.exitCode == 0 && m.error.empty()) continue;
    ++failed;
    if (!firstFailure) firstFailure = &m;
  }

  // The report is made from the rows as written, as a merge of slices makes it.
  const std::string csv = match_rows::Csv(matches);
  const std::string placesCsv = place_rows::Csv(places);
  std::vector<std::pair<std::string, std::string>> files;
  std::string error;
  if (study.shardCount > 1) {
    files = {{"matches.csv", csv}, {"places.csv", placesCsv}, {"study.json", StudyJson(study)}};
  } else {
    std::vector<MatchStats> rows;
    PlaceTally readBack;
    if (!match_rows::Parse(csv, rows, error) || !place_rows::Parse(placesCsv, readBack, error)) {
      std::fprintf(stderr, "hotbone: the rows do not read back: %s\n", error.c_str());
      return 1;
    }
    files = balance_report::Files(study, csv, rows, readBack);
  }
  const bool written = WriteReportFiles(options.outDir, files, error);
  // Printed even when writing failed. The figure per core divides by CPU time instead of wall
  // time: 40 matches using 20 s of CPU give 2.0 matches/s per core and 0.500 s per match, however
  // many jobs ran.
  std::printf(
      "balance: %d matches in %.2f s with %d job%s: %.1f matches/s, %.1f matches/s per core "
      "(%.3f s of CPU per match)\n",
      total, wall, jobs, jobs == 1 ? "" : "s", wall > 0 ? total / wall : 0.0,
      cpu > 0 ? total / cpu : 0.0, total > 0 ? cpu / total : 0.0);
  if (!written) {
    std::fprintf(stderr, "hotbone: cannot write the report: %s\n", error.c_str());
    return 1;
  }
  if (study.shardCount > 1) {
    std::printf("slice %d of %d: %s/matches.csv (hotbone balance merge DIR... makes the report)\n",
                study.shardIndex, study.shardCount, options.outDir.c_str());
  } else {
    std::printf("report: %s/report.md\n", options.outDir.c_str());
  }
  if (failed > 0) {
    std::fprintf(stderr, "hotbone: %d match%s failed; the first (level %d, seed %llu): %s\n",
                 failed, failed == 1 ? "" : "es", firstFailure->level,
                 static_cast<unsigned long long>(firstFailure->seed), firstFailure->error.c_str());
    return 1;
  }
  return 0;
}
