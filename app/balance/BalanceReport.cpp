/*
 * Builds the text of every report file from the match rows and the tally of places, and returns it
 * as pairs of name and content without writing anything. Files is the entry: it groups the rows
 * into one summary per level and hands the summaries to the Markdown, CSV and SVG writers. Both
 * plots share one frame and one set of axes, so the y function in each must use the same scale as
 * Axes. The rows must come sorted by level.
 */
#include "app/balance/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/balance/PlacesPlot.h"
#include "app/balance/TextFormat.h"

namespace balance_report {
namespace {

// Turns a share into a percentage without its sign, 0.4567 into "45.7"; the callers add the sign.
std::string Percent(double share) { return Format("%.1f", share * 100.0); }

// The plot grows with the levels so that each keeps a slot wide enough to tell apart.
constexpr double kMinWidth = 640, kHeight = 360, kMinSlot = 16;
// The margins hold the text around the plot: tick labels and the turned title on the left, the
// heading on top, and the level numbers, the word "level" and the legend below.
constexpr double kLeft = 60, kRight = 20, kTop = 40, kBottom = 56;
// 360 - 40 - 56 = 264, the height that a full scale covers.
constexpr double kPlotH = kHeight - kTop - kBottom;

// The horizontal layout shared by the axes and the data. Each level has a slot of equal width, and
// X gives the middle of a slot by the level's position in the list, not by its number.
struct Frame {
  double width = kMinWidth;
  double slot = 0;
  double X(size_t i) const { return kLeft + slot * (double(i) + 0.5); }
};

Frame FrameFor(size_t levels) {
  Frame f;
  // Counts at least one level, so that the slot's width never divides by zero.
  const double n = double(std::max<size_t>(1, levels));
  // Ten levels need only 60 + 20 + 160 = 240, so the width stays 640 and a slot is 56 wide; a
  // hundred widen the plot to 1680 with slots of 16.
  f.width = std::max(kMinWidth, kLeft + kRight + n * kMinSlot);
  f.slot = (f.width - kLeft - kRight) / n;
  return f;
}

// Leaves the svg element open for the caller to close. The title is joined on rather than passed
// through Format, but it goes into the markup as it is, so it must hold no markup characters.
std::string SvgHead(const Frame& f, const std::string& title) {
  return Format(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
             "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
             f.width, kHeight, f.width, kHeight) +
         Format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", f.width, kHeight) +
         Format("<text x=\"%.0f\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">", f.width / 2) +
         title + "</text>\n";
}

// Every k-th level is labelled, k the smallest of 1, 2, 5, 10, 20, 50... that leaves each
// label room for its digits.
size_t LabelStep(const Frame& f, const std::vector<LevelSummary>& levels) {
  // The levels come in ascending order, so the last has the most digits.
  const int widest = levels.empty() ? 1 : levels.back().level;
  const double room = 8.0 + 7.5 * double(std::to_string(widest).size());
  for (size_t power = 1;; power *= 10) {
    for (size_t k : {power, 2 * power, 5 * power}) {
      // With 100 as the widest label, the room is 8 + 7.5 * 3 = 30.5: in slots of 16, k = 1 is too
      // narrow and k = 2 gives 32. The second test ends the search when no step is wide enough,
      // and then only the first level is labelled.
      if (f.slot * double(k) >= room || k >= levels.size()) return k;
    }
  }
}

// Axes with `ticks` + 1 labelled lines from 0 to `top`, and the levels' numbers below.
std::string Axes(const Frame& f, const std::vector<LevelSummary>& levels, double top, int ticks,
                 const std::string& unit, const std::string& yTitle) {
  std::string s;
  for (int i = 0; i <= ticks; ++i) {
    const double value = top * i / ticks;
    // SVG's y grows downwards, so the value 0 lies at 360 - 56 = 304 and the top value at 304 -
    // 264 = 40.
    const double y = kHeight - kBottom - kPlotH * i / ticks;
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", kLeft,
                y, f.width - kRight, y);
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.0f%s</text>\n", kLeft - 6, y + 4,
                value, unit.c_str());
  }
  const size_t step = LabelStep(f, levels);
  for (size_t i = 0; i < levels.size(); i += step) {
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%d</text>\n", f.X(i),
                kHeight - kBottom + 16, levels[i].level);
  }
  s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level</text>\n",
              kLeft + (f.width - kLeft - kRight) / 2, kHeight - kBottom + 32);
  // The title is turned about its own anchor point, so the same y must stand in both places.
  s += Format("<text x=\"16\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 16 %.1f)\">",
              kTop + kPlotH / 2, kTop + kPlotH / 2) +
       yTitle + "</text>\n";
  // The base line is drawn after the grey tick lines so that it covers the one at 0.
  s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", kLeft,
              kHeight - kBottom, f.width - kRight, kHeight - kBottom);
  return s;
}

// A "nice" top for an axis: 1, 2 or 5 times a power of ten, at or above `value`.
double NiceTop(double value) {
  // Zero has no logarithm, and the caller divides by the result, so an empty scale gets a top of
  // 1.
  if (value <= 0) return 1.0;
  // For 37 the power is 10; the steps 10 and 20 are too low, so the top is 50. For 73 it is 100.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10.0 * power;
}

// A fixed scatter in [0, 1) for a seed (splitmix64's finaliser): a dot's place across its box
// says nothing about its length or its run.
double Scatter(uint64_t seed) {
  uint64_t z = seed + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // Keeps the upper 53 bits, as many as a double holds exactly, so that rounding cannot bring the
  // result up to 1.
  return double(z >> 11) / double(uint64_t(1) << 53);
}

// "3"; "1×12, 2×13" when several were played; "–" when none is known.
std::string Templates(const LevelSummary& l) {
  if (l.templates.empty()) return "–";
  // A single template is shown without its count, which would only repeat the number of matches.
  if (l.templates.size() == 1) return std::to_string(l.templates.begin()->first);
  std::string s;
  for (const auto& [t, n] : l.templates) {
    s += (s.empty() ? "" : ", ") + std::to_string(t) + "×" + std::to_string(n);
  }
  return s;
}

// "6–8, 11": the levels that played a template other than their own number.
std::string LevelsPastTheTemplates(const std::vector<LevelSummary>& levels) {
  std::vector<int> past;
  for (const LevelSummary& l : levels) {
    for (const auto& [t, n] : l.templates) {
      // One match on another template is enough to list the level, and the break keeps it from
      // being listed twice. A level with no known template is not listed.
      if (t != l.level) {
        past.push_back(l.level);
        break;
      }
    }
  }
  std::string s;
  for (size_t i = 0; i < past.size();) {
    // j moves to the last level of an unbroken run, and the next round starts behind it. A run of
    // one is written without a dash.
    size_t j = i;
    while (j + 1 < past.size() && past[j + 1] == past[j] + 1) ++j;
    s += (s.empty() ? "" : ", ") + std::to_string(past[i]) +
         (j > i ? "–" + std::to_string(past[j]) : "");
    i = j + 1;
  }
  return s;
}

}  // namespace

// Writes the report for readers: the study and how to replay a match, a table with a row per
// level, then what the figures mean. Only the table's rows go through Format; the other text is
// joined on, so its percent signs stand single.
std::string Markdown(const std::vector<LevelSummary>& levels, const Study& study) {
  std::string s = "# Balance report\n\n";
  // The example must be a match that this study has: with 3 runs per level it is run 3, not 7.
  const int exampleRun = std::min(7, study.runs);
  const std::string level = std::to_string(study.firstLevel);
  const std::string seed = std::to_string(StudySeed(study.firstLevel, exampleRun));
  s += std::to_string(study.runs) + " autoplay match" + (study.runs == 1 ? "" : "es") +
       " per level, levels " + level + " to " + std::to_string(study.lastLevel) +
       ". Run r of level L plays seed L × 1,000,000 + r: seed " + seed + " is level " + level +
       ", run " + std::to_string(exampleRun) + ", and `hotbone sim --levels 1 --level " + level +
       " --seed " + seed + " --trace -` plays it again. A match still undecided " +
       std::to_string(study.maxSeconds) +
       " s of game time after its level loaded was cut off (`--max-seconds`).\n\n";
  if (const std::string past = LevelsPastTheTemplates(levels); !past.empty()) {
    s += "**Levels " + past +
         " lie past the last level template.** There the game draws a template at random for "
         "every match, as it does for players; the Template column says which were played.\n\n";
  }
  s += "| Level | Template | Matches | Decided | Wins | Win rate | 95 % interval | Undecided "
       "| Median length (s) | P90 length (s) | Throws | Catches | Falls | Hand-overs "
       "| Dog top speed (m/s) | Mean dog top speed (m/s) | Failed |\n"
       "|---:|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const LevelSummary& l : levels) {
    // With no decided match there is no rate to give, so a dash stands in place of a misleading 0
    // %.
    const std::string rate = l.decided > 0 ? Percent(l.winRate) + " %" : "–";
    const std::string interval =
        l.decided > 0 ? Percent(l.winInterval.low) + "–" + Percent(l.winInterval.high) + " %" : "–";
    // The fields follow the 17 columns of the heading above, so a column must be added to both, in
    // the same place. The rate and the interval bring their own percent signs.
    s += Format(
        "| %d | %s | %d | %d | %d | %s | %s | %d (%s %%) | %.2f | %.2f | %.2f | %.2f | %.2f | "
        "%.2f | %.2f | %.2f | %d |\n",
        l.level, Templates(l).c_str(), l.matches, l.decided, l.wins, rate.c_str(), interval.c_str(),
        l.undecided, Percent(l.undecidedShare).c_str(), l.medianLength, l.p90Length, l.throws,
        l.catches, l.falls, l.handOvers, l.dogTopSpeed, l.meanDogTopSpeed, l.failed);
  }
  const std::string cutOff = std::to_string(study.maxSeconds);
  s += "\nWhat each figure means. Every match is played by the autoplay on the user's side, "
       "against the level's AI players, and read from its trace.\n\n"
       "- **Template**: the level file the match was built from (`assets/Level/Level_T.json`). "
       "Level N plays template N up to the last template; past it, each match plays one drawn at "
       "random (never the last one), and the column counts how many matches played each.\n"
       "- **Decided, undecided**: a match is decided once the user's player has won (it is the "
       "last one left) or been caught. A match still running " +
       cutOff +
       " s of game time after its level "
       "loaded was cut off: it counts as undecided, as neither a win nor a loss, and is left out "
       "of every figure that follows except the dog's speed. The share beside it is of all the "
       "level's matches.\n"
       "- **Win rate**: the share of decided matches that the user's side won. The 95 % "
       "interval is where the true win rate lies, 19 times out of 20, given this many matches "
       "(the Wilson score interval); fewer matches make it wider.\n"
       "- **Length**: game seconds from the first touch (the \"GAME_START\" event) to the moment "
       "the match was decided. Half the matches are shorter than the median, nine in ten "
       "shorter than the P90.\n"
       "- **Throws**: bones thrown, by the user's side and the AI players together, per decided "
       "match.\n"
       "- **Catches**: players the dog reached, each of whom is then out, per decided match.\n"
       "- **Falls**: times a player was knocked over, per decided match: bumped hard enough by "
       "another player, an enemy or an obstacle to lose its balance, after which it lies a "
       "moment and gets up by itself (in the trace, a `state` change to \"Fall\").\n"
       "- **Hand-overs**: times the bone came to a new holder, per decided match: a throw picked "
       "up by the player it was thrown to, or the first pick-up after a catch (the bone dealt to "
       "a random player two seconds after the catch, or landing with the caught player it was "
       "flying to). Those after a catch come without a throw, which is why hand-overs can "
       "outnumber throws; a throw that someone else picked up on its way is no hand-over.\n"
       "- **Dog top speed**: the highest speed the dog reached in any match of the level; the "
       "mean is that of each match's highest.\n"
       "- **Failed**: runs that ended with an error (`exit` in `matches.csv`); they are counted "
       "like the others.\n\n"
       "Plots: `winrate.svg` (the win rate per level with its 95 % interval) and `length.svg` "
       "(per level, a box from the quarter to the three-quarter mark of the lengths, the median "
       "in black, the P90 in red, whiskers from the shortest to the longest; each dot is a "
       "match, set at a place across the box that its seed picks, so left and right mean "
       "nothing). Every match: `matches.csv` (undecided matches leave `win` and `length_s` "
       "empty). The study: `study.json`.\n";
  return s;
}

// The same summaries for programs: shares are fractions with four decimals instead of percentages,
// and the per-match averages keep three decimals.
std::string LevelsCsv(const std::vector<LevelSummary>& levels) {
  std::string s =
      "level,templates,matches,decided,undecided,undecided_share,wins,win_rate,win_low95,"
      "win_high95,median_length_s,p90_length_s,throws,catches,falls,hand_overs,dog_top_speed,"
      "mean_dog_top_speed,failed\n";
  for (const LevelSummary& l : levels) {
    std::string templates;
    for (const auto& [t, n] : l.templates) {
      // Pairs are parted by spaces, as in "1:12 2:13", so that the list stays within one
      // comma-separated field.
      templates += (templates.empty() ? "" : " ") + std::to_string(t) + ":" + std::to_string(n);
    }
    // Two commas alone make three empty fields, which keeps the later columns in place when no
    // match was decided.
    const std::string rate =
        l.decided > 0 ? Format("%.4f,%.4f,%.4f", l.winRate, l.winInterval.low, l.winInterval.high)
                      : ",,";
    s += Format("%d,%s,%d,%d,%d,%.4f,%d,%s,%.2f,%.2f,%.3f,%.3f,%.3f,%.3f,%.2f,%.3f,%d\n", l.level,
                templates.c_str(), l.matches, l.decided, l.undecided, l.undecidedShare, l.wins,
                rate.c_str(), l.medianLength, l.p90Length, l.throws, l.catches, l.falls,
                l.handOvers, l.dogTopSpeed, l.meanDogTopSpeed, l.failed);
  }
  return s;
}

// Draws a bar per level with its interval as a whisker over it. A level without decided matches
// keeps its slot and its place on the axis but gets no bar.
std::string WinRateSvg(const std::vector<LevelSummary>& levels) {
  const Frame f = FrameFor(levels.size());
  std::string s = SvgHead(f, "Win rate per level, over decided matches (95 % Wilson interval)");
  s += Axes(f, levels, 100.0, 5, "%", "win rate");
  // Takes a share from 0 to 1, while the axis is labelled from 0 to 100; both cover the same
  // height, so 0.5 lies at 304 - 132 = 172, halfway up.
  auto y = [&](double share) { return kHeight - kBottom - kPlotH * share; };
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary& l = levels[i];
    if (l.decided == 0) continue;
    const double x = f.X(i);
    // A bar takes 60 % of its slot but at most 60: a slot of 56 gives 33.6, and a single level's
    // slot of 560 gives 60.
    const double w = std::min(60.0, f.slot * 0.6);
    // An SVG rectangle hangs from its top edge, so it starts at the rate's y and its height brings
    // it down to the base line.
    s += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#4a7fd4\"/>\n",
                x - w / 2, y(l.winRate), w, kPlotH * l.winRate);
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", x,
                y(l.winInterval.low), x, y(l.winInterval.high));
    for (double share : {l.winInterval.low, l.winInterval.high}) {
      s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n",
                  x - w / 2, y(share), x + w / 2, y(share));
    }
    // The figure itself only where it fits; the table has every one.
    if (f.slot >= 44) {
      // The smaller y is the higher point, so the label stands above both the bar and the whisker.
      s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s %%</text>\n", x,
                  std::min(y(l.winInterval.high), y(l.winRate)) - 6, Percent(l.winRate).c_str());
    }
  }
  return s + "</svg>\n";
}

// Draws the spread of the decided matches' lengths per level, all on one scale so that levels can
// be compared. It relies on each level's lengths being sorted in ascending order: the first is
// taken as the shortest and the last as the longest.
std::string LengthSvg(const std::vector<LevelSummary>& levels) {
  double longest = 0;
  for (const LevelSummary& l : levels) {
    if (!l.lengths.empty()) longest = std::max(longest, l.lengths.back());
  }
  // The top is shared by all levels and is at least 1 when no match was decided, so the division
  // in y holds even then.
  const double top = NiceTop(longest);
  const Frame f = FrameFor(levels.size());
  std::string s = SvgHead(f, "Match length per level (game seconds, decided matches)");
  s += Axes(f, levels, top, 5, "", "seconds");
  auto y = [&](double seconds) { return kHeight - kBottom - kPlotH * seconds / top; };
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary& l = levels[i];
    if (l.lengths.empty()) continue;
    const double x = f.X(i);
    const double w = std::min(60.0, f.slot * 0.6);
    const double q1 = NearestRank(l.lengths, 25), q3 = NearestRank(l.lengths, 75);
    // The dots are drawn first so that the box and its lines stay visible on top of them.
    for (const LevelSummary::Dot& d : l.dots) {
      // Scatter lies in [0, 1), which keeps a dot within the box's width. It depends on the seed
      // alone, so the same matches give the same file.
      s += Format(
          "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.5\" fill=\"#4a7fd4\" "
          "fill-opacity=\"0.35\"/>\n",
          x - w / 2 + w * Scatter(d.seed), y(d.length));
    }
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", x,
                y(l.lengths.front()), x, y(l.lengths.back()));
    // The longer quartile has the smaller y, so the box starts at q3 and y(q1) - y(q3) is its
    // height, zero when both are equal.
    s += Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
        "stroke=\"black\"/>\n",
        x - w / 2, y(q3), w, y(q1) - y(q3));
    s += Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\" "
        "stroke-width=\"2\"/>\n",
        x - w / 2, y(l.medianLength), x + w / 2, y(l.medianLength));
    // Half as wide as the median's line, which tells the two apart by more than their colour.
    s += Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#d44a4a\" "
        "stroke-width=\"2\"/>\n",
        x - w / 4, y(l.p90Length), x + w / 4, y(l.p90Length));
    // The figure stands to the right of the box, so it needs a wider slot than the win rate's
    // label, which is centred over its bar.
    if (f.slot >= 64) {
      s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"start\">%.1f</text>\n", x + w / 2 + 4,
                  y(l.medianLength) + 4, l.medianLength);
    }
  }
  s += Format(
      "<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\" font-size=\"11\">box: quartiles, "
      "black: median, red: P90, whiskers: shortest to longest, dots: matches (across by "
      "seed)</text>\n",
      f.width - kRight, kHeight - 6);
  return s + "</svg>\n";
}

// The match rows' text comes in ready made and is passed on unchanged, while the rows themselves
// feed the summaries; both must describe the same matches.
std::vector<std::pair<std::string, std::string>> Files(const Study& study,
                                                       const std::string& matchesCsv,
                                                       const std::vector<MatchStats>& rows,
                                                       const PlaceTally& places) {
  std::vector<LevelSummary> levels;
  std::vector<MatchStats> of;
  size_t next = 0;  // the rows come by level
  for (int level = study.firstLevel; level <= study.lastLevel; ++level) {
    of.clear();
    // Moves through the rows once, taking those of the current level. A row out of order would
    // stop the walk there and leave every later level without its matches.
    for (; next < rows.size() && rows[next].level == level; ++next) of.push_back(rows[next]);
    // A level without rows still gets a summary, so the table and the plots have one entry for
    // each level of the study.
    levels.push_back(Summarize(level, of));
  }
  // The report covers all the slices together, so its study is written as slice 1 of 1; a merged
  // report then matches that of a study played in one run.
  Study whole = study;
  whole.shardIndex = whole.shardCount = 1;
  std::vector<std::pair<std::string, std::string>> files = {
      {"report.md", Markdown(levels, whole)},
      {"report.csv", LevelsCsv(levels)},
      {"matches.csv", matchesCsv},
      {"winrate.svg", WinRateSvg(levels)},
      {"length.svg", LengthSvg(levels)},
      {"study.json", StudyJson(whole)},
      {"places.csv", place_rows::Csv(places)}};
  // Keeps each template's outline so that levels sharing it load it once. The panels point into
  // this map, which works because a std::map does not move its elements when others are added.
  std::map<int, ArenaOutline> outlines;
  for (int level = study.firstLevel; level <= study.lastLevel; ++level) {
    std::vector<PlacesPanel> panels;
    // The tally is ordered by level and then template, so the walk starts at the level's first
    // template and ends where the level changes.
    for (auto it = places.lower_bound({level, 0}); it != places.end() && it->first.first == level;
         ++it) {
      const int t = it->first.second;
      if (!outlines.count(t)) outlines[t] = LoadArenaOutline(t);
      panels.push_back({t, &it->second, &outlines[t]});
    }
    // A level with no recorded places gets no plot, so the number of files depends on the data.
    if (!panels.empty()) {
      files.emplace_back("places-" + std::to_string(level) + ".svg", PlacesSvg(level, panels));
    }
  }
  return files;
}

}  // namespace balance_report
