#pragma once

namespace engine {
class RunContext;
}

/// The matches a run has decided, counted as each is decided: what its closing line says
/// about them.
struct ResultTally {
  int wins = 0;
  int losses = 0;
  /// The level of the last decided match; 0 before the first.
  int lastLevel = 0;
  bool lastWon = false;

  static ResultTally& Of(engine::RunContext& run);
  void Record(bool won, int level);
  int played() const { return wins + losses; }
};
