// `hotbone balance` from outside: the same seeds give the same report whatever the number of
// jobs, its files are whole and readable, and bad arguments are refused before any match.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kFiles = {"report.md",   "report.csv", "matches.csv",
                                         "winrate.svg", "length.svg", "study.json"};

unsigned Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t from = 0;
  for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1) {
    cells.push_back(line.substr(from, comma - from));
  }
  cells.push_back(line.substr(from));
  return cells;
}

// The rows of matches.csv for `level`, split at the commas.
std::vector<std::vector<std::string>> LevelRows(const std::string& csv, int level) {
  std::istringstream in(csv);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(std::to_string(level) + ",", 0) == 0) rows.push_back(Cells(line));
  }
  return rows;
}

// The row of matches.csv for (level, seed).
std::vector<std::string> MatchRow(const std::string& csv, int level, uint64_t seed) {
  for (auto& row : LevelRows(csv, level)) {
    if (row.size() > 1 && row[1] == std::to_string(seed)) return row;
  }
  return {};
}

TEST(BalanceRun, SameReportWhateverTheJobsAndAsTheSimSaysIt) {
  ScratchDir dir("hb_balance");
  // An old report is replaced whole; the umask does not loosen or tighten the files.
  fs::create_directories(dir / "one");
  std::ofstream(dir / "one/report.md") << "old report\n";
  RunResult one =
      RunHotbone("balance --levels 1-2 --runs 3 --jobs 1 --out " + dir / "one", "umask 077;");
  ASSERT_EQ(one.code, 0) << one.output;
  RunResult three =
      RunHotbone("balance --levels 1-2 --runs 3 --jobs 3 --out " + dir / "three/sub", "umask 022;");
  ASSERT_EQ(three.code, 0) << three.output;
  EXPECT_NE(one.output.find("matches/s per core"), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("6/6 matches"), std::string::npos) << one.output;  // progress

  EXPECT_EQ(Mode(dir / "three/sub"), 0755u);
  for (const std::string& f : kFiles) {
    const std::string a = Slurp(dir / ("one/" + f)), b = Slurp(dir / ("three/sub/" + f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, b) << f;
    EXPECT_EQ(Mode(dir / ("one/" + f)), 0644u) << f;
  }
  for (const auto& entry : fs::directory_iterator(dir / "one")) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "left over: " << entry.path();
  }
  const std::string md = Slurp(dir / "one/report.md");
  EXPECT_NE(md.find("| 1 | 3 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| 2 | 3 |"), std::string::npos) << md;
  EXPECT_NE(md.find("Wilson"), std::string::npos);
  EXPECT_EQ(Slurp(dir / "one/winrate.svg").rfind("<svg", 0), 0u);

  // A match of the report is the match the sim plays with that level and seed: run 3 of
  // level 2 plays seed 2000003.
  ASSERT_EQ(RunHotbone("sim --levels 1 --level 2 --seed 2000003 --trace " + dir / "t.jsonl").code,
            0);
  const std::string trace = Slurp(dir / "t.jsonl");
  const bool won = trace.find(R"("kind":"result","win":true)") != std::string::npos;
  ASSERT_TRUE(won || trace.find(R"("kind":"result","win":false)") != std::string::npos);
  size_t throws = 0;
  for (size_t at = 0; (at = trace.find(R"("kind":"throw")", at)) != std::string::npos; ++at) {
    ++throws;
  }
  std::vector<std::string> row = MatchRow(Slurp(dir / "one/matches.csv"), 2, 2000003);
  ASSERT_EQ(row.size(), 12u);
  EXPECT_EQ(row[2], "2");  // the template
  EXPECT_EQ(row[3], "1");  // decided
  EXPECT_EQ(row[4], won ? "1" : "0");
  // Throws after the result belong to the next level; none come before the panel is left.
  EXPECT_LE(std::stoul(row[6]), throws);
  EXPECT_GT(std::stoul(row[6]), 0u);
}

// Levels past the last template play seeds of their own, so they are matches of their own; the
// report says which templates they drew, and says that they lie past the last.
TEST(BalanceRun, LevelsPastTheLastTemplateDifferAndNameTheirTemplates) {
  ScratchDir dir("hb_balance_past");
  RunResult r = RunHotbone("balance --levels 5-7 --runs 4 --jobs 4 --out " + dir / "r");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("warning: there are 5 level templates; levels 6 to 7 lie past"),
            std::string::npos)
      << r.output;
  const std::string csv = Slurp(dir / "r/matches.csv");
  std::vector<std::vector<std::string>> rows[3];
  for (int level = 5; level <= 7; ++level) {
    rows[level - 5] = LevelRows(csv, level);
    ASSERT_EQ(rows[level - 5].size(), 4u) << csv;
    for (size_t run = 0; run < 4; ++run) {
      const auto& row = rows[level - 5][run];
      EXPECT_EQ(row[1], std::to_string(level * 1000000 + int(run) + 1));
      const int played = std::stoi(row[2]);
      if (level == 5) {
        EXPECT_EQ(played, 5);
      } else {
        EXPECT_TRUE(played >= 1 && played <= 4) << "level " << level << " played " << played;
      }
    }
  }
  // Everything but the level and seed: the same list twice would be the same matches again.
  auto outcomes = [](const std::vector<std::vector<std::string>>& of) {
    std::vector<std::vector<std::string>> rest;
    for (const auto& row : of) rest.emplace_back(row.begin() + 2, row.end());
    return rest;
  };
  EXPECT_NE(outcomes(rows[1]), outcomes(rows[2])) << csv;
  const std::string md = Slurp(dir / "r/report.md");
  EXPECT_NE(md.find("**Levels 6–7 lie past the last level template.**"), std::string::npos) << md;
  EXPECT_NE(md.find("| 5 | 5 | 4 |"), std::string::npos) << md;
}

// A match cut off before its result is neither a win nor a loss: its row has no win and no
// length, and the level's win rate is not a figure at all.
TEST(BalanceRun, CutOffMatchesAreUndecidedNotLosses) {
  ScratchDir dir("hb_balance_cut");
  RunResult r = RunHotbone("balance --levels 2 --runs 2 --max-seconds 2 --out " + dir / "r");
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string csv = Slurp(dir / "r/matches.csv");
  const std::vector<std::string> row = MatchRow(csv, 2, 2000001);
  ASSERT_EQ(row.size(), 12u) << csv;
  EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 6),
            (std::vector<std::string>{"2", "2000001", "2", "0", "", ""}))
      << csv;
  const std::string md = Slurp(dir / "r/report.md");
  EXPECT_NE(md.find("| 2 | 2 | 2 | 0 | 0 | – | – | 2 (100.0 %) |"), std::string::npos) << md;
  EXPECT_NE(md.find("still undecided 2 s of game time"), std::string::npos) << md;
  EXPECT_NE(Slurp(dir / "r/report.csv").find("\n2,2:2,2,0,2,1.0000,0,,,,"), std::string::npos);
}

TEST(BalanceRun, RefusesAFileAsTheReportDirectory) {
  ScratchDir dir("hb_balance_refused");
  std::ofstream(dir / "file") << "kept\n";
  RunResult r = RunHotbone("balance --levels 1 --runs 1 --out " + dir / "file");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("is not a directory"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("usage: hotbone balance"), std::string::npos) << r.output;
  EXPECT_EQ(Slurp(dir / "file"), "kept\n");
}

// A study played in slices by GNU parallel (through its --sshlogin, here to this machine) and
// merged gives the report of the same study played in one run, to the byte; slices that do not
// make up one whole study are refused, and the old report stays.
TEST(BalanceRun, SlicesPlayedByGnuParallelMergeIntoTheWholeRunsReport) {
  ASSERT_EQ(std::system("command -v parallel >/dev/null"), 0)
      << "GNU parallel is missing (scripts/deps.sh installs it)";
  ScratchDir dir("hb_balance_merge");
  const std::string study = "--levels 5-6 --runs 3 --max-seconds 40";
  RunResult whole = RunHotbone("balance " + study + " --jobs 3 --out " + dir / "whole");
  ASSERT_EQ(whole.code, 0) << whole.output;
  const std::string cmd =
      "parallel --will-cite --halt now,fail=1 --sshlogin 2/: " + std::string(HOTBONE_EXE) +
      " balance " + study + " --jobs 1 --shard {}/4 --out " + dir / "s{}" + " ::: 1 2 3 4 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // A slice holds its rows and its study, and no report of its own.
  EXPECT_FALSE(std::filesystem::exists(dir / "s1/report.md"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s1/places.csv"));
  EXPECT_EQ(Slurp(dir / "s3/study.json"),
            "{\"levels\":[5,6],\"runs\":3,\"maxSeconds\":40,\"shard\":[3,4]}\n");
  const std::string slices = dir / "s4" + " " + dir / "s2" + " " + dir / "s1" + " " + dir / "s3";
  RunResult merged = RunHotbone("balance merge " + slices + " --out " + dir / "merged");
  ASSERT_EQ(merged.code, 0) << merged.output;
  // Every file, the places and their drawings included.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "whole")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"length.svg", "matches.csv", "places-5.svg",
                                             "places-6.svg", "places.csv", "report.csv",
                                             "report.md", "study.json", "winrate.svg"}));
  for (const std::string& f : names) {
    const std::string a = Slurp(dir / ("whole/" + f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(a, Slurp(dir / ("merged/" + f))) << f;
  }
  // Level 6 lies past the last template: its drawing has a panel per template it played.
  const std::string places6 = Slurp(dir / "whole/places-6.svg");
  for (const auto& row : LevelRows(Slurp(dir / "whole/matches.csv"), 6)) {
    EXPECT_NE(places6.find("template " + row[2] + ":"), std::string::npos) << row[2];
  }
  EXPECT_NE(Slurp(dir / "whole/places-5.svg").find("fill=\"#555555\""), std::string::npos)
      << "the walls of the arena";

  // Slices of another study, repeated, missing or damaged: nothing is written.
  ASSERT_EQ(RunHotbone("balance --levels 5-6 --runs 3 --max-seconds 41 --shard 2/4 --out " +
                       dir / "other")
                .code,
            0);
  fs::copy(dir / "s2", dir / "bad2");
  {
    std::string rows = Slurp(dir / "s2/matches.csv");
    std::ofstream(dir / "bad2/matches.csv") << rows.substr(0, rows.size() - 3);
  }
  fs::copy(dir / "s2", dir / "moved2");
  std::ofstream(dir / "moved2/matches.csv") << Slurp(dir / "s1/matches.csv");
  fs::copy(dir / "s2", dir / "short2");
  {
    const std::string rows = Slurp(dir / "s2/matches.csv");
    std::ofstream(dir / "short2/matches.csv") << rows.substr(0, rows.find('\n') + 1);
  }
  fs::copy(dir / "s2", dir / "noplaces2");
  fs::remove(dir / "noplaces2/places.csv");
  const std::string s134 = dir / "s1" + " " + dir / "s3" + " " + dir / "s4";
  struct Case {
    std::string slices;
    const char* reason;
    std::string out = "merged";
  } cases[] = {
      {s134, "1 of 4 slices missing: 2"},
      {s134 + " " + dir / "s3", "slice 3 is given twice"},
      {s134 + " " + dir / "other", "a slice of another study"},
      {s134 + " " + dir / "bad2", "cut off"},
      {s134 + " " + dir / "moved2", "is no match of slice 2"},
      {s134 + " " + dir / "short2", "matches are missing"},
      {s134 + " " + dir / "whole", "a slice of another study"},
      {s134 + " " + dir / "noplaces2", "places.csv: cannot be read"},
      {s134 + " " + dir / "s2", "is the --out directory", "s2"},
  };
  const std::string before = Slurp(dir / "merged/report.md");
  for (const Case& c : cases) {
    RunResult r = RunHotbone("balance merge " + c.slices + " --out " + dir / c.out);
    EXPECT_EQ(r.code, 2) << c.reason << ": " << r.output;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
  }
  EXPECT_EQ(Slurp(dir / "merged/report.md"), before);
}

}  // namespace
