/*
 * Reduces one level's matches to rates, means and percentiles. Summarize adds up counts in a
 * single pass, then divides them by the number of decided matches and passes the wins and the
 * sorted lengths to the two statistics helpers.
 */
#include "app/balance/LevelSummary.h"

#include <algorithm>
#include <cmath>

// Without trials nothing is known, so the interval is the whole range. 8 wins in 10 give about
// 0.49 to 0.94; 10 in 10 still give about 0.72 to 1, where a plain normal interval would shrink to
// a point.
Interval WilsonInterval95(int successes, int trials) {
  if (trials <= 0) return {0.0, 1.0};
  constexpr double z = 1.959963984540054;  // the normal quantile of 0.975
  const double n = trials;
  const double p = successes / n;
  const double z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double NearestRank(const std::vector<double>& sorted, double percent) {
  if (sorted.empty()) return 0.0;
  // The rank, 1-based, is ceil(p/100 * n); a tiny allowance keeps 90 % of 10 at rank 9.
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()) - 1e-9);
  // The result is a value from the list, never an average of two: the median of four values is the
  // second.
  const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, double(sorted.size()))) - 1;
  return sorted[index];
}

LevelSummary Summarize(int level, const std::vector<MatchStats>& matches) {
  LevelSummary s;
  s.level = level;
  s.matches = static_cast<int>(matches.size());
  double dogSum = 0.0;
  for (const MatchStats& m : matches) {
    // No skip follows: a failed match that was decided also counts in the means below.
    if (m.exitCode != 0 || !m.error.empty()) ++s.failed;
    if (m.templateNumber > 0) ++s.templates[m.templateNumber];
    s.dogTopSpeed = std::max(s.dogTopSpeed, m.dogTopSpeed);
    // Taken before the undecided are skipped, so the dog's speeds cover every match and are later
    // divided by matches, not by decided.
    dogSum += m.dogTopSpeed;
    // A cut-off match was neither won nor lost, and its counts cover only part of a match.
    if (!m.decided) {
      ++s.undecided;
      continue;
    }
    ++s.decided;
    s.lengths.push_back(m.length);
    s.dots.push_back({m.seed, m.length});
    s.wins += m.win ? 1 : 0;
    s.throws += m.throws;
    s.catches += m.catches;
    s.falls += m.falls;
    s.handOvers += m.handOvers;
  }
  // NearestRank needs ascending order; dots stays in the order of the matches.
  std::sort(s.lengths.begin(), s.lengths.end());
  if (s.decided > 0) {
    const double n = s.decided;
    s.winRate = s.wins / n;
    // Up to here these fields hold totals; from here on they are means per decided match.
    s.throws /= n;
    s.catches /= n;
    s.falls /= n;
    s.handOvers /= n;
  }
  if (s.matches > 0) {
    s.undecidedShare = s.undecided / double(s.matches);
    s.meanDogTopSpeed = dogSum / s.matches;
  }
  s.winInterval = WilsonInterval95(s.wins, s.decided);
  s.medianLength = NearestRank(s.lengths, 50);
  s.p90Length = NearestRank(s.lengths, 90);
  return s;
}
