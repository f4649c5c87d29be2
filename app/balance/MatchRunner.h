#pragma once
#include <cstdint>
#include <string>

#include "app/balance/MatchStats.h"

/// How every match of a study is played.
struct MatchRunOptions {
  /// The match is cut off this long after its level loads. [Units: s of game time]
  int maxSeconds = 90;
};

/// Plays one autoplay match of `level` with `seed` on the calling thread, in a run of its own
/// (as `hotbone sim` would in a process of its own), and reads what its trace says. The one
/// place that knows how a match is run; safe to call from several threads at once.
MatchStats PlayMatch(int level, uint64_t seed, const MatchRunOptions& options);
