#pragma once
#include <cstdint>
#include <string>

#include "app/balance/MatchStats.h"

/// How every match of a study is played.
struct MatchRunOptions {
  /// The program whose `sim` plays the match: this very binary.
  std::string program = "/proc/self/exe";
  /// The match is cut off this long after its level loads. [Units: s of game time]
  int maxSeconds = 90;
};

/// Plays one autoplay match of `level` with `seed` and reads what its trace says. The one
/// place that knows how a match is run; safe to call from several threads at once.
MatchStats PlayMatch(int level, uint64_t seed, const MatchRunOptions& options);
