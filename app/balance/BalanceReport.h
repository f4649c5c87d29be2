#pragma once
#include <string>
#include <vector>

#include "app/balance/LevelSummary.h"

/// The report's files, as text: the same summaries always give the same bytes (fixed
/// precision, no dates, levels in order).
namespace balance_report {

/// The table per level, with how each figure is counted.
std::string Markdown(const std::vector<LevelSummary>& levels, int runs);
/// The same table, one row per level.
std::string LevelsCsv(const std::vector<LevelSummary>& levels);
/// One row per match, by level and seed.
std::string MatchesCsv(const std::vector<MatchStats>& matches);
/// Win rate per level, with the 95 % interval as error bars.
std::string WinRateSvg(const std::vector<LevelSummary>& levels);
/// Match length per level: a box (quartiles, median) with whiskers to the extremes and a mark
/// at the 90th percentile, over each match as a dot.
std::string LengthSvg(const std::vector<LevelSummary>& levels);

}  // namespace balance_report
