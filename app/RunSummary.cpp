/*
 * Builds the closing line from the current run's result tally and the live game objects. A run
 * must be bound to the thread, and the call must come before the engine quits, as Session does.
 */
#include "app/RunSummary.h"

#include "engine/run/RunContext.h"
#include "game/core/Game.h"
#include "game/core/ResultTally.h"
#include "game/core/VornUser.h"

namespace {

// One takes the singular and zero the plural: "1 win", "0 wins".
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string RunSummaryLine() {
  const ResultTally& t = ResultTally::Of(engine::RunContext::Current());
  std::string line = "hotbone: " + Count(t.played(), "level", "levels") + " played, " +
                     Count(t.wins, "win", "wins") + ", " + Count(t.losses, "loss", "losses") +
                     ", last level ";
  // Before any result, the level on screen is the one being played.
  line += t.played() > 0 ? std::to_string(t.lastLevel) + (t.lastWon ? " (won)" : " (lost)")
                         : std::to_string(Game::ins()->level) + " (undecided)";
  // Checks for quitting before asking for the instance; with no user the gold reads "unknown".
  const VornUser* user = VornUser::IsApplicationQuit() ? nullptr : VornUser::ins();
  return line + ", gold " + (user ? std::to_string(user->goldCount) : std::string("unknown"));
}
