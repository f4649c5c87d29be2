#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/balance/BalanceOptions.h"

/// One balance study: which matches it plays, and which of its slices this run is. Every
/// machine that plays a slice derives the same matches from the same study.
struct Study {
  int firstLevel = 1;
  int lastLevel = 1;
  int runs = 1;
  int maxSeconds = 90;
  int shardIndex = 1;
  int shardCount = 1;

  static Study Of(const BalanceOptions& options);
  /// The same matches (levels, runs and cut-off), whatever the slice.
  bool SameMatchesAs(const Study& other) const;
  int levelCount() const { return lastLevel - firstLevel + 1; }
  int64_t matchCount() const { return int64_t(levelCount()) * runs; }
  /// The matches of this run's slice.
  int64_t sliceCount() const { return (matchCount() - shardIndex + shardCount) / shardCount; }
};

/// The seed of run `run` (1-based) of `level`: level * 1,000,000 + run, so each level plays
/// seeds of its own and a row's seed says its level and run (3000007: level 3, run 7).
uint64_t StudySeed(int level, int run);

/// A match to play.
struct MatchKey {
  int level = 0;
  uint64_t seed = 0;
};

/// The matches of the study's slice, by level and then run. The whole study in that order is
/// dealt out like cards: match i (from 0) belongs to slice i mod N + 1, so every slice gets its
/// share of every level (and of its long matches).
std::vector<MatchKey> SliceMatches(const Study& study);

/// `study.json`: the study and the slice a directory holds, one JSON object.
std::string StudyJson(const Study& study);
/// Reads StudyJson's text; false with `error` (naming `sourceName`) when it is not one.
bool ParseStudyJson(const std::string& text, const std::string& sourceName, Study& study,
                    std::string& error);
/// Reads the file `file` written by StudyJson.
bool ReadStudyJson(const std::string& file, Study& study, std::string& error);
