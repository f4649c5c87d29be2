/*
 * Writes a place tally as CSV text and reads such text back, one row for each cell with its count.
 * Rows follow the order of the sorted maps, so equal tallies give equal text. Parse adds to what
 * the tally already holds, so the texts of several slices can be read into one tally and sum. Rows
 * are added as they are read: after a failure the tally keeps the rows before the bad one.
 */
#include "app/balance/PlaceTally.h"

#include <cinttypes>
#include <cstdio>

#include "app/balance/CellNumber.h"

void PlaceGrid::Add(const PlaceGrid& other) {
  for (const auto& [cell, n] : other.time) time[cell] += n;
  for (const auto& [cell, n] : other.catches) catches[cell] += n;
}

namespace place_rows {
namespace {

constexpr std::string_view kHeader = "level,template,what,x,z,count";

}  // namespace

std::string Csv(const PlaceTally& tally) {
  std::string s = std::string(kHeader) + "\n";
  char row[128];
  for (const auto& [key, grid] : tally) {
    for (const auto* cells : {&grid.time, &grid.catches}) {
      const char* what = cells == &grid.time ? "time" : "catch";
      for (const auto& [cell, n] : *cells) {
        std::snprintf(row, sizeof row, "%d,%d,%s,%d,%d,%" PRId64 "\n", key.first, key.second, what,
                      cell.first, cell.second, n);
        s += row;
      }
    }
  }
  return s;
}

bool Parse(std::string_view text, PlaceTally& tally, std::string& error) {
  const size_t headerEnd = text.find('\n');
  if (text.substr(0, headerEnd) != kHeader) {
    error = "line 1: not the header of a places.csv";
    return false;
  }
  size_t lineNumber = 1;
  // `from` stands on the newline before the next row, so a header with nothing after it gives no
  // rows and succeeds.
  for (size_t from = headerEnd; from != std::string_view::npos && from + 1 < text.size();) {
    ++lineNumber;
    const size_t end = text.find('\n', from + 1);
    const std::string_view line =
        text.substr(from + 1, end == std::string_view::npos ? end : end - from - 1);
    std::string_view cells[6];
    size_t n = 0, at = 0;
    // `n` ends as the index of the last cell found: 5 for exactly six cells, less for a short row,
    // 6 when a comma follows the sixth.
    for (; n < 6; ++n) {
      const size_t comma = line.find(',', at);
      cells[n] = line.substr(at, comma == std::string_view::npos ? comma : comma - at);
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    int level = 0, templateNumber = 0, x = 0, z = 0;
    int64_t count = 0;
    // A last row without its newline is refused, so a text cut off in the middle of a number does
    // not pass as a smaller count.
    const bool ok = end != std::string_view::npos && n == 5 && CellNumber(cells[0], level) &&
                    level > 0 && CellNumber(cells[1], templateNumber) && templateNumber > 0 &&
                    (cells[2] == "time" || cells[2] == "catch") && CellNumber(cells[3], x) &&
                    CellNumber(cells[4], z) && CellNumber(cells[5], count) && count > 0;
    if (!ok) {
      error = "line " + std::to_string(lineNumber) + ": not a place row";
      return false;
    }
    PlaceGrid& grid = tally[{level, templateNumber}];
    (cells[2] == "time" ? grid.time : grid.catches)[{x, z}] += count;
    from = end;
  }
  return true;
}

}  // namespace place_rows
