#include "engine/platform/DesktopAnalytics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/trace/Log.h"

namespace fs = std::filesystem;

namespace {

TEST(DesktopAnalytics, WritesItsOwnPrivateFileAndNeverFollowsALinkInItsPlace) {
  engine::Log::SetQuiet(true);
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
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::stringstream written;
  written << std::ifstream(dir / "analytics.jsonl").rdbuf();
  EXPECT_NE(written.str().find("progression"), std::string::npos) << written.str();

  fs::remove(dir / "analytics.jsonl");
  const fs::path elsewhere = dir / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep\n";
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

}  // namespace
