#include "app/balance/MatchRunner.h"

#include "app/Session.h"
#include "app/SimOptions.h"

MatchStats PlayMatch(int level, uint64_t seed, const MatchRunOptions& options) {
  MatchStats stats;
  stats.level = level;
  stats.seed = seed;
  // A `sim` of one level, ended once its result panel is left or at the cut-off, with the
  // figures' places every tenth of a second.
  SimOptions sim;
  sim.mode = SimOptions::Mode::Sim;
  sim.autoplay = true;
  sim.levels = 1;
  sim.level = level;
  sim.seed = seed;
  sim.frames = int64_t(options.maxSeconds) * 60;
  sim.framesGiven = true;
  sim.positions = PlaceGrid::kSampleFrames;
  sim.keepTrace = true;
  Session session(sim);
  stats.exitCode = session.Run();
  MatchTraceReader reader(stats);
  for (const std::string& line : session.traceLines()) reader.Line(line);
  if (stats.exitCode != 0) {
    const std::string& why = session.firstError();
    stats.error = why.empty() ? "exit status " + std::to_string(stats.exitCode) : why;
  } else if (!stats.error.empty()) {
    stats.exitCode = -1;  // a run that wrote what is not a trace has failed too
  }
  return stats;
}
