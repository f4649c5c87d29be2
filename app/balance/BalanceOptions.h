#pragma once
#include <string>
#include <vector>

/// What `hotbone balance` was asked to do: autoplay matches over a range of levels, or
/// (`balance merge`) the report of slices played elsewhere.
struct BalanceOptions {
  /// The levels played, first to last. [Limit: 1 <= firstLevel <= lastLevel <= kMaxLevel]
  int firstLevel = 1;
  int lastLevel = 1;
  /// Matches per level; run r of level L plays seed L * kSeedsPerLevel + r. [Limit: 1..kMaxRuns]
  int runs = 1;
  /// Matches played at once, each on a thread of its own; 0 = the cores available.
  /// [Limit: 0..kMaxJobs]
  int jobs = 0;
  /// A match still undecided this long after its level loads is cut off and counted as
  /// undecided. [Units: s of game time] [Limit: 1..kMaxSeconds]
  int maxSeconds = 90;
  /// This run plays slice `shardIndex` of `shardCount` and writes only its rows.
  /// [Limit: 1 <= shardIndex <= shardCount <= kMaxShards]
  int shardIndex = 1;
  int shardCount = 1;
  /// The report's directory, created when missing.
  std::string outDir = "balance";
  /// `balance merge`: the slices' directories, read instead of playing.
  bool merge = false;
  std::vector<std::string> mergeDirs;

  static constexpr int kMaxJobs = 64;
  static constexpr int kMaxLevel = 1000000;
  static constexpr int kMaxRuns = 999999;
  static constexpr int kMaxSeconds = 3600;
  static constexpr int kMaxShards = 100000;
  /// Matches one run (one slice) plays: about a day's work for one machine, and what it holds
  /// in memory. A bigger study is played in slices.
  static constexpr long long kMaxMatchesPerRun = 10000000;
  /// Seeds of one level: its number times this, plus the run (1 to runs).
  static constexpr unsigned long long kSeedsPerLevel = 1000000;
};
