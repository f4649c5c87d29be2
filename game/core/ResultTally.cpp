#include "game/core/ResultTally.h"

ResultTally& ResultTally::Global() {
  static ResultTally tally;
  return tally;
}

void ResultTally::Record(bool won, int level) {
  (won ? wins : losses) += 1;
  lastLevel = level;
  lastWon = won;
}
