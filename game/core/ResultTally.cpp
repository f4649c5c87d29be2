/*
 * Keeps the win and loss counts in the run's local storage, so runs count separately.
 */
#include "game/core/ResultTally.h"

#include "engine/run/RunContext.h"

ResultTally& ResultTally::Of(engine::RunContext& run) { return run.Local<ResultTally>(); }

void ResultTally::Record(bool won, int level) {
  (won ? wins : losses) += 1;
  lastLevel = level;
  lastWon = won;
}
