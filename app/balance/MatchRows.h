#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/balance/MatchStats.h"

/// `matches.csv`: one row per match. The report is always made from these rows as written
/// (a whole run reads its own back), so a report merged from slices is the same to the byte.
namespace match_rows {

/// The header and one row per match, in the order given. An undecided match leaves `win`
/// and `length_s` empty: it was neither won nor lost, and it had no length.
std::string Csv(const std::vector<MatchStats>& matches);

/// Appends the rows of a `Csv` text to `out`; false with `error` (naming the line) when the
/// text is not one.
bool Parse(std::string_view text, std::vector<MatchStats>& out, std::string& error);

}  // namespace match_rows
