/*
 * Converts match results to CSV text and back. The writer and the reader share one header and one
 * column order, and the reader is strict: a wrong header, a wrong number of cells, a malformed
 * number or an unfinished line fails the whole parse.
 */
#include "app/balance/MatchRows.h"

#include <cstdio>

#include "app/balance/CellNumber.h"

namespace match_rows {
namespace {

// Parse compares this text exactly. A change of columns also needs kCells, the cell indices in Row
// and the format in Csv to change.
constexpr std::string_view kHeader =
    "level,seed,template,decided,win,length_s,throws,catches,falls,hand_overs,dog_top_speed,"
    "exit";
constexpr size_t kCells = 12;

bool Flag(std::string_view cell, bool& value) {
  if (cell != "0" && cell != "1") return false;
  value = cell == "1";
  return true;
}

bool Row(std::string_view line, MatchStats& m) {
  std::string_view cells[kCells];
  size_t n = 0;
  for (size_t from = 0;; ++n) {
    const size_t comma = line.find(',', from);
    // Tested before the store, so a thirteenth cell is refused instead of written past the array.
    if (n == kCells) return false;
    cells[n] = line.substr(from, comma == std::string_view::npos ? comma : comma - from);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // The loop breaks before its increment, so n is the index of the last cell, not the count.
  if (n + 1 != kCells) return false;
  // Fields are filled in as the checks proceed, so after a failure m is half set and must be
  // dropped, as Parse does.
  bool ok =
      CellNumber(cells[0], m.level) && m.level > 0 && CellNumber(cells[1], m.seed) &&
      (cells[2].empty() || (CellNumber(cells[2], m.templateNumber) && m.templateNumber > 0)) &&
      Flag(cells[3], m.decided);
  if (!ok) return false;
  if (m.decided) {
    ok = Flag(cells[4], m.win) && CellNumber(cells[5], m.length);
  } else {
    // An undecided row with an outcome or a length contradicts itself and is refused.
    ok = cells[4].empty() && cells[5].empty();
  }
  return ok && CellNumber(cells[6], m.throws) && CellNumber(cells[7], m.catches) &&
         CellNumber(cells[8], m.falls) && CellNumber(cells[9], m.handOvers) &&
         CellNumber(cells[10], m.dogTopSpeed) && CellNumber(cells[11], m.exitCode);
}

}  // namespace

std::string Csv(const std::vector<MatchStats>& matches) {
  std::string s = std::string(kHeader) + "\n";
  char row[256];
  for (const MatchStats& m : matches) {
    const std::string templateCell = m.templateNumber > 0 ? std::to_string(m.templateNumber) : "";
    // A lone comma makes two empty cells: an undecided match of level 3, seed 7, template 2 begins
    // "3,7,2,0,,,".
    char outcome[64] = ",";
    if (m.decided) std::snprintf(outcome, sizeof outcome, "%d,%.2f", m.win ? 1 : 0, m.length);
    // Reals keep two decimals, so a length of 41.237 is written and read back as 41.24.
    std::snprintf(row, sizeof row, "%d,%llu,%s,%d,%s,%d,%d,%d,%d,%.2f,%d\n", m.level,
                  static_cast<unsigned long long>(m.seed), templateCell.c_str(), m.decided ? 1 : 0,
                  outcome, m.throws, m.catches, m.falls, m.handOvers, m.dogTopSpeed, m.exitCode);
    s += row;
  }
  return s;
}

bool Parse(std::string_view text, std::vector<MatchStats>& out, std::string& error) {
  size_t lineNumber = 1;
  const size_t headerEnd = text.find('\n');
  if (text.substr(0, headerEnd) != kHeader) {
    error = "line 1: not the header of a matches.csv";
    return false;
  }
  // Here from is the position of the newline before the next row. The loop ends when that newline
  // is the last character, so a header alone is valid and gives no rows.
  for (size_t from = headerEnd; from != std::string_view::npos && from + 1 < text.size();) {
    ++lineNumber;
    const size_t end = text.find('\n', from + 1);
    if (end == std::string_view::npos) {
      error = "line " + std::to_string(lineNumber) + ": cut off (no end of line)";
      return false;
    }
    MatchStats m;
    if (!Row(text.substr(from + 1, end - from - 1), m)) {
      error = "line " + std::to_string(lineNumber) + ": not a match row";
      return false;
    }
    // Rows are appended as they are read, so those before a bad line remain in out when the parse
    // fails.
    out.push_back(m);
    from = end;
  }
  return true;
}

}  // namespace match_rows
