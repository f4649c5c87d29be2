/*
 * Writes progression events through the desktop analytics into a temporary directory and then
 * reads the file back with ordinary file calls. One test looks at the file itself, its permissions
 * and what happens when a link stands in its place. The other compares the two records of a long
 * session, the complete file and the bounded list in memory.
 */
#include "engine/platform/desktop/DesktopAnalytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/trace/Log.h"

namespace fs = std::filesystem;

namespace {

TEST(DesktopAnalytics, WritesItsOwnPrivateFileAndNeverFollowsALinkInItsPlace) {
  engine::Log::SetQuiet(true);
  // The process id keeps runs at the same time apart, and the removal below clears what an earlier
  // run may have left.
  const fs::path dir = fs::temp_directory_path() / ("hb_analytics_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    engine::DesktopAnalytics analytics(dir.string());
    analytics.Initialize();
    analytics.ProgressionEvent(engine::ProgressionStatus::Start, "1", std::nullopt);
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "analytics.jsonl").c_str(), &st), 0);
  // The mask drops the file type bits; 0600 lets the owner read and write and gives nobody else
  // access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::stringstream written;
  written << std::ifstream(dir / "analytics.jsonl").rdbuf();
  EXPECT_NE(written.str().find("progression"), std::string::npos) << written.str();

  fs::remove(dir / "analytics.jsonl");
  const fs::path elsewhere = dir / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep\n";
  // The link has the name the analytics writes to, so an open that followed it would change the
  // other file's text.
  fs::create_symlink(elsewhere, dir / "analytics.jsonl");
  {
    engine::DesktopAnalytics analytics(dir.string());
    analytics.Initialize();
    analytics.ProgressionEvent(engine::ProgressionStatus::Start, "1", std::nullopt);
  }
  std::stringstream kept;
  kept << std::ifstream(elsewhere).rdbuf();
  EXPECT_EQ(kept.str(), "keep\n");
  fs::remove_all(dir);
  engine::Log::SetQuiet(false);
}

// A session may last for hours: the file keeps every event, the memory only the latest.
TEST(DesktopAnalytics, AnEndlessSessionKeepsOnlyTheLatestLinesInMemory) {
  engine::Log::SetQuiet(true);
  const fs::path dir =
      fs::temp_directory_path() / ("hb_analytics_long_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    engine::DesktopAnalytics analytics(dir.string());
    analytics.Initialize();
    for (int level = 1; level <= 3000; ++level)
      analytics.ProgressionEvent(engine::ProgressionStatus::Start, std::to_string(level),
                                 std::nullopt);
    const std::vector<std::string> kept = analytics.lines();
    ASSERT_EQ(kept.size(), 512u);
    // Of 3000 lines the last 512 remain, so the oldest is 3000 - 512 + 1 = 2489.
    EXPECT_NE(kept.front().find("\"progress\":\"2489\""), std::string::npos) << kept.front();
    EXPECT_NE(kept.back().find("\"progress\":\"3000\""), std::string::npos) << kept.back();
  }
  std::ifstream file(dir / "analytics.jsonl");
  int lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(lines, 3000);
  fs::remove_all(dir);
  engine::Log::SetQuiet(false);
}

}  // namespace
