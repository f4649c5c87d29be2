#pragma once
#include <string>

/// The closing line of a run of the game: "hotbone: 3 levels played, 2 wins, 1 loss, last level
/// 4 (won), gold 210". Read while the scene still runs (the gold is the player's).
std::string RunSummaryLine();
