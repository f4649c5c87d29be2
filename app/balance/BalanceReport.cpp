#include "app/balance/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace balance_report {
namespace {

// printf into a std::string; the C locale's decimal point throughout.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

std::string Percent(double share) { return Format("%.1f", share * 100.0); }

constexpr double kWidth = 640, kHeight = 360;
constexpr double kLeft = 60, kRight = 20, kTop = 40, kBottom = 50;

std::string SvgHead(const std::string& title) {
  return Format(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
             "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
             kWidth, kHeight, kWidth, kHeight) +
         Format("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", kWidth, kHeight) +
         Format("<text x=\"%.0f\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">", kWidth / 2) +
         title + "</text>\n";
}

// Axes with `ticks` + 1 labelled lines from 0 to `top`, and a label per level under its slot.
std::string Axes(const std::vector<LevelSummary>& levels, double top, int ticks,
                 const std::string& unit, const std::string& yTitle) {
  std::string s;
  const double plotH = kHeight - kTop - kBottom;
  for (int i = 0; i <= ticks; ++i) {
    const double value = top * i / ticks;
    const double y = kHeight - kBottom - plotH * i / ticks;
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", kLeft,
                y, kWidth - kRight, y);
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.0f%s</text>\n", kLeft - 6, y + 4,
                value, unit.c_str());
  }
  const double slot = (kWidth - kLeft - kRight) / std::max<size_t>(1, levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">Level %d</text>\n",
                kLeft + slot * (i + 0.5), kHeight - kBottom + 18, levels[i].level);
  }
  s += Format("<text x=\"16\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 16 %.1f)\">",
              kTop + plotH / 2, kTop + plotH / 2) +
       yTitle + "</text>\n";
  s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", kLeft,
              kHeight - kBottom, kWidth - kRight, kHeight - kBottom);
  return s;
}

// A "nice" top for an axis: 1, 2 or 5 times a power of ten, at or above `value`.
double NiceTop(double value) {
  if (value <= 0) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10.0 * power;
}

}  // namespace

std::string Markdown(const std::vector<LevelSummary>& levels, int runs) {
  std::string s = "# Balance report\n\n";
  s += Format("%d autoplay match%s per level, seeds 1 to %d.\n\n", runs, runs == 1 ? "" : "es",
              runs);
  s += "| Level | Matches | Wins | Win rate | 95 % interval | Median length (s) | P90 length (s) "
       "| Throws | Catches | Falls | Hand-overs | Dog top speed (m/s) | Mean dog top speed (m/s) "
       "| Undecided | Failed |\n"
       "|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const LevelSummary& l : levels) {
    s += Format(
        "| %d | %d | %d | %s %% | %s–%s %% | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | "
        "%.2f | %.2f | %d | %d |\n",
        l.level, l.matches, l.wins, Percent(l.winRate).c_str(), Percent(l.winInterval.low).c_str(),
        Percent(l.winInterval.high).c_str(), l.medianLength, l.p90Length, l.throws, l.catches,
        l.falls, l.handOvers, l.dogTopSpeed, l.meanDogTopSpeed, l.undecided, l.failed);
  }
  s += "\nHow each figure is counted, from each match's trace (`hotbone sim --levels 1 --level L "
       "--seed S --trace -`), from the \"GAME_START\" event to the `result`:\n\n"
       "- Win rate: matches whose `result` has `win` true, over all matches of the level. The "
       "95 % interval is the Wilson score interval.\n"
       "- Length: game seconds from \"GAME_START\" to the `result`, over the decided matches; "
       "median and 90th percentile by nearest rank.\n"
       "- Throws, catches, falls, hand-overs: means per match. A throw is a `throw` line, a catch "
       "a `catch` line (the dog reached a player), a fall a `state` change to \"Fall\", a "
       "hand-over a `pick` by the player the last `throw` went to, or any `pick` after a "
       "`catch`.\n"
       "- Dog top speed: the highest `dog` `speed` in any match of the level; the mean is that of "
       "each match's highest.\n"
       "- Undecided: matches without a `result` when the run ended; failed: runs that exited "
       "with an error.\n\n"
       "Plots: `winrate.svg` (win rate per level), `length.svg` (match length per level). Every "
       "match: `matches.csv`.\n";
  return s;
}

std::string LevelsCsv(const std::vector<LevelSummary>& levels) {
  std::string s =
      "level,matches,wins,win_rate,win_low95,win_high95,median_length_s,p90_length_s,throws,"
      "catches,falls,hand_overs,dog_top_speed,mean_dog_top_speed,undecided,failed\n";
  for (const LevelSummary& l : levels) {
    s += Format("%d,%d,%d,%.4f,%.4f,%.4f,%.2f,%.2f,%.3f,%.3f,%.3f,%.3f,%.2f,%.3f,%d,%d\n", l.level,
                l.matches, l.wins, l.winRate, l.winInterval.low, l.winInterval.high, l.medianLength,
                l.p90Length, l.throws, l.catches, l.falls, l.handOvers, l.dogTopSpeed,
                l.meanDogTopSpeed, l.undecided, l.failed);
  }
  return s;
}

std::string MatchesCsv(const std::vector<MatchStats>& matches) {
  std::string s =
      "level,seed,decided,win,length_s,throws,catches,falls,hand_overs,dog_top_speed,exit\n";
  for (const MatchStats& m : matches) {
    s += Format("%d,%llu,%d,%d,%.2f,%d,%d,%d,%d,%.2f,%d\n", m.level,
                static_cast<unsigned long long>(m.seed), m.decided ? 1 : 0, m.win ? 1 : 0, m.length,
                m.throws, m.catches, m.falls, m.handOvers, m.dogTopSpeed, m.exitCode);
  }
  return s;
}

std::string WinRateSvg(const std::vector<LevelSummary>& levels) {
  std::string s = SvgHead("Win rate per level (95 % Wilson interval)");
  s += Axes(levels, 100.0, 5, "%", "win rate");
  const double plotH = kHeight - kTop - kBottom;
  const double slot = (kWidth - kLeft - kRight) / std::max<size_t>(1, levels.size());
  auto y = [&](double share) { return kHeight - kBottom - plotH * share; };
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary& l = levels[i];
    const double x = kLeft + slot * (i + 0.5);
    const double w = std::min(60.0, slot * 0.6);
    s += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#4a7fd4\"/>\n",
                x - w / 2, y(l.winRate), w, plotH * l.winRate);
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", x,
                y(l.winInterval.low), x, y(l.winInterval.high));
    for (double share : {l.winInterval.low, l.winInterval.high}) {
      s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n",
                  x - 8, y(share), x + 8, y(share));
    }
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s %%</text>\n", x,
                std::min(y(l.winInterval.high), y(l.winRate)) - 6, Percent(l.winRate).c_str());
  }
  return s + "</svg>\n";
}

std::string LengthSvg(const std::vector<LevelSummary>& levels) {
  double longest = 0;
  for (const LevelSummary& l : levels) {
    if (!l.lengths.empty()) longest = std::max(longest, l.lengths.back());
  }
  const double top = NiceTop(longest);
  std::string s = SvgHead("Match length per level (game seconds)");
  s += Axes(levels, top, 5, "", "seconds");
  const double plotH = kHeight - kTop - kBottom;
  const double slot = (kWidth - kLeft - kRight) / std::max<size_t>(1, levels.size());
  auto y = [&](double seconds) { return kHeight - kBottom - plotH * seconds / top; };
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSummary& l = levels[i];
    if (l.lengths.empty()) continue;
    const double x = kLeft + slot * (i + 0.5);
    const double w = std::min(60.0, slot * 0.5);
    const double q1 = NearestRank(l.lengths, 25), q3 = NearestRank(l.lengths, 75);
    // The dots spread across the box by rank, so equal lengths stay apart.
    for (size_t k = 0; k < l.lengths.size(); ++k) {
      const double spread = l.lengths.size() > 1 ? double(k) / double(l.lengths.size() - 1) : 0.5;
      s += Format(
          "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.5\" fill=\"#4a7fd4\" "
          "fill-opacity=\"0.35\"/>\n",
          x - w / 2 + w * spread, y(l.lengths[k]));
    }
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n", x,
                y(l.lengths.front()), x, y(l.lengths.back()));
    s += Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
        "stroke=\"black\"/>\n",
        x - w / 2, y(q3), w, y(q1) - y(q3));
    s += Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\" "
        "stroke-width=\"2\"/>\n",
        x - w / 2, y(l.medianLength), x + w / 2, y(l.medianLength));
    s += Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#d44a4a\" "
        "stroke-width=\"2\"/>\n",
        x - w / 4, y(l.p90Length), x + w / 4, y(l.p90Length));
    s += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"start\">%.1f</text>\n", x + w / 2 + 4,
                y(l.medianLength) + 4, l.medianLength);
  }
  s += Format(
      "<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\" font-size=\"11\">box: quartiles, "
      "black bar: median, red: 90th percentile, whiskers: shortest to longest</text>\n",
      kWidth - kRight, kHeight - 12);
  return s + "</svg>\n";
}

}  // namespace balance_report
