/*
 * Joins the slices of a study into one report. Each directory's study.json is read first and
 * compared with the first slice's, then its match and place rows are added to the shared lists and
 * its matches checked against the slice. Once all are in, the rows are sorted and checked for
 * repeats and gaps. The report is written only after every check has passed, so a refusal leaves
 * the output directory untouched.
 */
#include "app/balance/BalanceMerge.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/balance/BalanceReport.h"
#include "app/balance/MatchRows.h"
#include "app/balance/PlaceTally.h"
#include "app/balance/ReportFiles.h"
#include "app/balance/StudyPlan.h"
#include "engine/assets/ContentFile.h"

namespace {

namespace fs = std::filesystem;

// Returns the exit code, so that a caller can report and stop in one return statement.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "hotbone: balance merge: %s\n", why.c_str());
  return 2;
}

// A slice's rows, by the rule every content file is read by; false with `error` saying why.
bool ReadSliceFile(const std::string& file, std::string& text, std::string& error) {
  // Far above the rows of the largest study one run may play, and still refusing a device.
  constexpr long long kMaxSliceFileBytes = 4096ll << 20;
  return engine::ReadContentFile(file, text, error, nullptr, kMaxSliceFileBytes);
}

// Leaves out the slice's index, which may differ between slices of one study; two descriptions
// side by side show why they do not match.
std::string Describe(const Study& s) {
  return "levels " + std::to_string(s.firstLevel) + "-" + std::to_string(s.lastLevel) + ", " +
         std::to_string(s.runs) + " runs, " + std::to_string(s.maxSeconds) + " s, " +
         std::to_string(s.shardCount) + " slices";
}

}  // namespace

int MergeBalance(const BalanceOptions& options) {
  std::error_code ec;
  // weakly_canonical also resolves a path whose last parts do not exist yet, so "a/../b" and "b"
  // compare equal below even before the output directory is created.
  const fs::path out = fs::weakly_canonical(fs::absolute(options.outDir, ec), ec);
  Study study;
  std::vector<int> slicesSeen;
  std::vector<MatchStats> rows;
  PlaceTally places;
  for (const std::string& dir : options.mergeDirs) {
    if (fs::weakly_canonical(fs::absolute(dir, ec), ec) == out) {
      return Refuse(dir + ": is the --out directory; the report would overwrite the slice");
    }
    std::string text, error;
    Study slice;
    if (!ReadStudyJson(dir + "/study.json", slice, error)) {
      // The hint is added only when study.json is absent; a damaged one is explained by the
      // reader's own error.
      return Refuse(error + (fs::exists(fs::path(dir) / "study.json", ec)
                                 ? ""
                                 : " (not a directory of balance --shard?)"));
    }
    // The first slice sets the study that the others must match. Only the index may differ, and it
    // may not repeat.
    if (slicesSeen.empty()) {
      study = slice;
    } else if (!slice.SameMatchesAs(study) || slice.shardCount != study.shardCount) {
      return Refuse(dir + ": a slice of another study (" + Describe(slice) + ", not " +
                    Describe(study) + ")");
    }
    if (std::find(slicesSeen.begin(), slicesSeen.end(), slice.shardIndex) != slicesSeen.end()) {
      return Refuse(dir + ": slice " + std::to_string(slice.shardIndex) + " is given twice");
    }
    slicesSeen.push_back(slice.shardIndex);
    if (!ReadSliceFile(dir + "/matches.csv", text, error)) return Refuse(error);
    // Marks where this slice's rows begin, as Parse adds to those of the earlier directories.
    const size_t before = rows.size();
    if (!match_rows::Parse(text, rows, error)) return Refuse(dir + "/matches.csv: " + error);
    if (!ReadSliceFile(dir + "/places.csv", text, error)) return Refuse(error);
    if (!place_rows::Parse(text, places, error)) return Refuse(dir + "/places.csv: " + error);
    // Each row must be a match this slice plays: a row of another study is refused here.
    for (size_t i = before; i < rows.size(); ++i) {
      const MatchStats& m = rows[i];
      const uint64_t base = StudySeed(m.level, 0);
      // Runs count from 1, so a level's seeds go from base + 1 to base + runs; base itself belongs
      // to no run.
      const bool inStudy = m.level >= study.firstLevel && m.level <= study.lastLevel &&
                           m.seed > base && m.seed <= base + uint64_t(study.runs);
      // Matches are numbered from 0 through the study and dealt to the slices in turn. With levels
      // from 3, 100 runs and 8 slices, run 5 of level 4 has index 100 + 5 - 1 = 104, and 104 % 8 =
      // 0 makes it a match of slice 1.
      const int64_t index =
          int64_t(m.level - study.firstLevel) * study.runs + int64_t(m.seed - base) - 1;
      if (!inStudy || index % study.shardCount != slice.shardIndex - 1) {
        // The + 2 turns a row counted from 0 into a line of the file, whose first line is the
        // header.
        return Refuse(dir + "/matches.csv: line " + std::to_string(i - before + 2) + ": level " +
                      std::to_string(m.level) + ", seed " + std::to_string(m.seed) +
                      " is no match of slice " + std::to_string(slice.shardIndex));
      }
    }
  }
  if (static_cast<int>(slicesSeen.size()) != study.shardCount) {
    std::sort(slicesSeen.begin(), slicesSeen.end());
    std::string missing;
    int listed = 0;
    // Names at most ten slices. The binary search relies on the sort above; with slices 1 and 3 of
    // 4 given, the text is "2, 4".
    for (int k = 1; k <= study.shardCount && listed < 10; ++k) {
      if (std::binary_search(slicesSeen.begin(), slicesSeen.end(), k)) continue;
      missing += (missing.empty() ? "" : ", ") + std::to_string(k);
      ++listed;
    }
    return Refuse(std::to_string(study.shardCount - int(slicesSeen.size())) + " of " +
                  std::to_string(study.shardCount) + " slices missing: " + missing +
                  (listed == 10 ? ", ..." : ""));
  }
  // Puts the rows in the order the report walks them, level by level, and brings repeated matches
  // next to each other for the check below.
  std::sort(rows.begin(), rows.end(), [](const MatchStats& a, const MatchStats& b) {
    return a.level != b.level ? a.level < b.level : a.seed < b.seed;
  });
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].level == rows[i - 1].level && rows[i].seed == rows[i - 1].seed) {
      return Refuse("level " + std::to_string(rows[i].level) + ", seed " +
                    std::to_string(rows[i].seed) + " comes more than once");
    }
  }
  // Every row is of the study and none repeats, so a short count means rows left out.
  if (static_cast<int64_t>(rows.size()) != study.matchCount()) {
    return Refuse(std::to_string(study.matchCount() - int64_t(rows.size())) + " of " +
                  std::to_string(study.matchCount()) + " matches are missing from the slices");
  }
  // A failed match does not stop the merge: the report is still written with it, and the exit code
  // tells of it afterwards.
  int failed = 0;
  for (const MatchStats& m : rows) failed += m.exitCode != 0 ? 1 : 0;
  std::string error;
  if (!WriteReportFiles(options.outDir,
                        balance_report::Files(study, match_rows::Csv(rows), rows, places), error)) {
    std::fprintf(stderr, "hotbone: cannot write the report: %s\n", error.c_str());
    return 1;
  }
  std::printf("balance: merged %d slice%s, %zu matches\nreport: %s/report.md\n", study.shardCount,
              study.shardCount == 1 ? "" : "s", rows.size(), options.outDir.c_str());
  if (failed > 0) {
    std::fprintf(stderr, "hotbone: %d merged match%s had failed to run (exit in matches.csv)\n",
                 failed, failed == 1 ? "" : "es");
    return 1;
  }
  return 0;
}
