#include "app/balance/MatchRunner.h"

#include <vector>

#include "app/balance/ChildProcess.h"

MatchStats PlayMatch(int level, uint64_t seed, const MatchRunOptions& options) {
  MatchStats stats;
  stats.level = level;
  stats.seed = seed;
  MatchTraceReader reader(stats);
  // A `sim` of one level, ended once its result panel is left or at the cut-off, with the
  // figures' places every tenth of a second.
  const std::vector<std::string> args = {"sim",
                                         "--levels",
                                         "1",
                                         "--level",
                                         std::to_string(level),
                                         "--seed",
                                         std::to_string(seed),
                                         "--frames",
                                         std::to_string(int64_t(options.maxSeconds) * 60),
                                         "--positions",
                                         std::to_string(PlaceGrid::kSampleFrames),
                                         "--trace",
                                         "-"};
  ChildResult child =
      RunChild(options.program, args, [&](std::string_view line) { reader.Line(line); });
  stats.exitCode = child.exitCode;
  if (child.exitCode != 0) {
    std::string why = child.errors.substr(0, child.errors.find('\n'));
    if (child.signal != 0) why = "ended by signal " + std::to_string(child.signal);
    stats.error = why.empty() ? "exit status " + std::to_string(child.exitCode) : why;
  } else if (!stats.error.empty()) {
    stats.exitCode = -1;  // a run that wrote what is not a trace has failed too
  }
  return stats;
}
