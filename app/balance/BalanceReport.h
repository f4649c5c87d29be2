#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/balance/LevelSummary.h"
#include "app/balance/PlaceTally.h"
#include "app/balance/StudyPlan.h"

/// The report's files, as text: the same matches always give the same bytes (fixed
/// precision, no dates, levels in order).
namespace balance_report {

/// The table per level, with what each figure means.
std::string Markdown(const std::vector<LevelSummary>& levels, const Study& study);
/// The same table, one row per level.
std::string LevelsCsv(const std::vector<LevelSummary>& levels);
/// Win rate per level, with the 95 % interval as error bars.
std::string WinRateSvg(const std::vector<LevelSummary>& levels);
/// Match length per level: a box (quartiles, median) with whiskers to the extremes and a mark
/// at the 90th percentile, over each match as a dot.
std::string LengthSvg(const std::vector<LevelSummary>& levels);

/// Every file of a whole study's report (name, text), from its matches.csv text and the rows
/// read from it (every match of the study, by level and then seed), and where its matches
/// happened, drawn over the arenas of the templates in the assets folder.
std::vector<std::pair<std::string, std::string>> Files(const Study& study,
                                                       const std::string& matchesCsv,
                                                       const std::vector<MatchStats>& rows,
                                                       const PlaceTally& places);

}  // namespace balance_report
