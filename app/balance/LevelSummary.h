#pragma once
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
  /// Matches still running when their run ended (no result), and matches that failed to run.
  int undecided = 0;
  int failed = 0;
  int wins = 0;
  /// Wins over all matches of the level, and its 95 % Wilson interval.
  double winRate = 0.0;
  Interval winInterval;
  /// Over the decided matches. [Units: s of game time]
  double medianLength = 0.0;
  double p90Length = 0.0;
  /// Per match, over all matches.
  double throws = 0.0;
  double catches = 0.0;
  double falls = 0.0;
  double handOvers = 0.0;
  /// The highest dog speed of any match, and the mean of each match's highest. [Units: m/s]
  double dogTopSpeed = 0.0;
  double meanDogTopSpeed = 0.0;
  /// The decided matches' lengths, ascending, for the plots.
  std::vector<double> lengths;
};

/// Sums up `matches` (all of one level).
LevelSummary Summarize(int level, const std::vector<MatchStats>& matches);
