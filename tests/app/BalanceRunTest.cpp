// `hotbone balance` from outside: the same seeds give the same report whatever the number of
// jobs, its files are whole and readable, and bad arguments are refused before any match.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kFiles = {"report.md", "report.csv", "matches.csv", "winrate.svg",
                                         "length.svg"};

unsigned Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// The row of matches.csv for (level, seed), split at the commas.
std::vector<std::string> MatchRow(const std::string& csv, int level, int seed) {
  std::istringstream in(csv);
  const std::string key = std::to_string(level) + "," + std::to_string(seed) + ",";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    return cells;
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

  // A match of the report is the match the sim plays with that level and seed.
  ASSERT_EQ(RunHotbone("sim --levels 1 --level 2 --seed 3 --trace " + dir / "t.jsonl").code, 0);
  const std::string trace = Slurp(dir / "t.jsonl");
  const bool won = trace.find(R"("kind":"result","win":true)") != std::string::npos;
  ASSERT_TRUE(won || trace.find(R"("kind":"result","win":false)") != std::string::npos);
  size_t throws = 0;
  for (size_t at = 0; (at = trace.find(R"("kind":"throw")", at)) != std::string::npos; ++at) {
    ++throws;
  }
  std::vector<std::string> row = MatchRow(Slurp(dir / "one/matches.csv"), 2, 3);
  ASSERT_GE(row.size(), 6u);
  EXPECT_EQ(row[2], "1");  // decided
  EXPECT_EQ(row[3], won ? "1" : "0");
  // Throws after the result belong to the next level; none come before the panel is left.
  EXPECT_LE(std::stoul(row[5]), throws);
  EXPECT_GT(std::stoul(row[5]), 0u);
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

}  // namespace
