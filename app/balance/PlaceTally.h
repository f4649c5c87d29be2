#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

/// Where a level's matches happened, summed over its matches, apart for each template played:
/// how often a player still in the match was seen in each square metre of the arena, and how
/// many catches fell in each half-metre square. Whole numbers only, so slices sum to exactly
/// what one run counts.
struct PlaceGrid {
  /// (x, z) cell → count. Cells are kTimeCell (time) and kCatchCell (catches) metres wide,
  /// counted from the world's origin.
  std::map<std::pair<int, int>, int64_t> time;
  std::map<std::pair<int, int>, int64_t> catches;

  static constexpr double kTimeCell = 1.0;
  static constexpr double kCatchCell = 0.5;
  /// Seconds between two position samples of a match (every kSampleFrames frames).
  static constexpr int kSampleFrames = 6;

  void Add(const PlaceGrid& other);
  bool empty() const { return time.empty() && catches.empty(); }
};

/// (level, template) → what its matches saw.
using PlaceTally = std::map<std::pair<int, int>, PlaceGrid>;

namespace place_rows {

/// `places.csv`: level,template,what,x,z,count, in that order; what is "time" or "catch".
std::string Csv(const PlaceTally& tally);
/// Adds the rows of a `Csv` text to `tally`; false with `error` naming the line otherwise.
bool Parse(std::string_view text, PlaceTally& tally, std::string& error);

}  // namespace place_rows
