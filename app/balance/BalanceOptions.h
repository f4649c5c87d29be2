#pragma once
#include <string>

/// What `hotbone balance` was asked to do: autoplay matches over a range of levels.
struct BalanceOptions {
  /// The levels played, first to last. [Limit: 1 <= firstLevel <= lastLevel]
  int firstLevel = 1;
  int lastLevel = 1;
  /// Matches per level, with seeds 1..runs. [Limit: >= 1]
  int runs = 1;
  /// Matches played at once, each in its own process; 0 = the cores available.
  /// [Limit: 0..kMaxJobs]
  int jobs = 0;
  /// The report's directory, created when missing.
  std::string outDir = "balance";

  static constexpr int kMaxJobs = 64;
  static constexpr int kMaxRuns = 1000000;
};
