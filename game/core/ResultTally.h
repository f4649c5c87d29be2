#pragma once

/// The matches decided since the program started, counted as each is decided: what a run's
/// closing line says about them.
struct ResultTally {
  int wins = 0;
  int losses = 0;
  /// The level of the last decided match; 0 before the first.
  int lastLevel = 0;
  bool lastWon = false;

  static ResultTally& Global();
  void Record(bool won, int level);
  int played() const { return wins + losses; }
};
