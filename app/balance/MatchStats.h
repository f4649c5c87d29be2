#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/balance/PlaceTally.h"

/// What one autoplay match's trace says about it. Counted from the match's start (the
/// "GAME_START" event) to its `result`; whatever follows the result belongs to the next level.
struct MatchStats {
  int level = 0;
  uint64_t seed = 0;
  /// The level template played (the first `level` line's `template`); 0 when none was seen.
  int templateNumber = 0;
  /// A `result` line was seen; else the match was still running when the run ended.
  bool decided = false;
  /// The user's side won (the `result`'s `win`).
  bool win = false;
  /// From "GAME_START" to the `result`. [Units: s of game time]
  double length = 0.0;
  /// `throw` lines.
  int throws = 0;
  /// `catch` lines: the dog reached a player.
  int catches = 0;
  /// `state` changes to "Fall".
  int falls = 0;
  /// `pick` lines that follow a `throw` to the one who picks, or a `catch`: the bone passed on,
  /// rather than the first holder taking it or someone else snatching a pass.
  int handOvers = 0;
  /// The highest `dog` `speed`. [Units: m/s]
  double dogTopSpeed = 0.0;
  /// The child process's exit status (0 = a run that went to its end), or -1 when it could
  /// not run, ended by a signal or wrote lines that are not a trace.
  int exitCode = 0;
  /// Why the match does not count, when it does not: the first line of the child's errors.
  std::string error;
  /// Where its players were (each `pos` of a player still in the match, from the start to the
  /// result) and where its catches fell (the caught player's last `pos` before the `catch`).
  PlaceGrid places;
};

/// Reads the trace of one match, a JSON object per line, into counts. Lines that are not JSON
/// objects set `error` and are otherwise skipped.
class MatchTraceReader {
 public:
  explicit MatchTraceReader(MatchStats& stats) : stats_(stats) {}
  void Line(std::string_view line);

 private:
  MatchStats& stats_;
  bool started_ = false;
  double startTime_ = 0.0;
  /// The last throw's target, the empty string after a catch, none before either.
  std::string passTo_;
  bool passPending_ = false;
  /// Each figure's last `pos` body place (x, z).
  std::unordered_map<std::string, std::pair<double, double>> lastPlace_;
};
