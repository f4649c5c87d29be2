#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "app/balance/MatchStats.h"

/// A two-sided 95 % Wilson score interval for a share of `successes` in `trials`.
struct Interval {
  double low = 0.0;
  double high = 0.0;
};
Interval WilsonInterval95(int successes, int trials);

/// The nearest-rank percentile: the smallest value that at least `percent` % of `sorted`
/// (ascending, not empty) are at or below. [Limit: 0 < percent <= 100]
double NearestRank(const std::vector<double>& sorted, double percent);

/// One level's matches, summed up.
struct LevelSummary {
  int level = 0;
  int matches = 0;
  /// Matches won or lost; the others were cut off still running (undecided).
  int decided = 0;
  int undecided = 0;
  /// Matches that failed to run (they count as well, with what their trace said).
  int failed = 0;
  int wins = 0;
  /// Wins over the decided matches, and its 95 % Wilson interval.
  double winRate = 0.0;
  Interval winInterval;
  /// Undecided matches over all matches.
  double undecidedShare = 0.0;
  /// The templates played, with how many matches played each.
  std::map<int, int> templates;
  /// Over the decided matches. [Units: s of game time]
  double medianLength = 0.0;
  double p90Length = 0.0;
  /// Per decided match.
  double throws = 0.0;
  double catches = 0.0;
  double falls = 0.0;
  double handOvers = 0.0;
  /// The highest dog speed of any match, and the mean of each match's highest. [Units: m/s]
  double dogTopSpeed = 0.0;
  double meanDogTopSpeed = 0.0;
  /// The decided matches' lengths, ascending, for the quartiles.
  std::vector<double> lengths;
  /// The same lengths with their seeds, in the matches' order, for the dots of the plot.
  struct Dot {
    uint64_t seed = 0;
    double length = 0.0;
  };
  std::vector<Dot> dots;
};

/// Sums up `matches` (all of one level).
LevelSummary Summarize(int level, const std::vector<MatchStats>& matches);
