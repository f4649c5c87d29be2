// Two games on one data directory: only one may hold it, or the last writer's copies of the
// level and gold would win over the other's, key by key.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "LiveGame.h"
#include "RunHotbone.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

namespace {

namespace fs = std::filesystem;

// The second game is refused at once (exit 3) and says which process holds the directory;
// it writes nothing, not even its trace. Once the first is gone, killed or not, the
// directory is free again.
TEST(DataDirLock, ASecondGameIsRefusedAtOnceAndTheFirstKeepsItsProgress) {
  ScratchDir dir("hb_lock_two");
  const std::string data = dir / "d";
  LiveGame first(data, 1);
  ASSERT_TRUE(first.started());
  std::string line;
  bool loaded = false;
  while (!loaded && first.ReadLine(line, Clock::now() + std::chrono::seconds(20)))
    loaded = line.find(R"("kind":"level")") != std::string::npos;
  ASSERT_TRUE(loaded) << "the first game never loaded a level";

  const auto start = Clock::now();
  RunResult second =
      RunHotbone("sim --levels 3 --data-dir " + data + " --trace " + dir / "second.jsonl");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(second.code, 3) << second.output;
  EXPECT_NE(second.output.find("another game (process " + std::to_string(first.pid()) +
                               ") holds the data directory " + data),
            std::string::npos)
      << second.output;
  EXPECT_FALSE(fs::exists(dir / "second.jsonl"));

  // The first one plays on and saves: its wins are its own.
  int saves = 0;
  while (saves < 3 && first.ReadLine(line, Clock::now() + std::chrono::seconds(60)))
    saves += line.find(R"("kind":"saved")") != std::string::npos;
  EXPECT_EQ(saves, 3);
  ASSERT_TRUE(first.Kill());
  RunResult after = RunHotbone("sim --frames 5 --data-dir " + data);
  EXPECT_EQ(after.code, 0) << after.output;
}

// Started at the same moment on a directory that does not exist yet: one plays, the other is
// refused; neither plays unsaved.
TEST(DataDirLock, TwoGamesStartedTogetherOnAFreshDirectory) {
  ScratchDir dir("hb_lock_fresh");
  for (int round = 0; round < 3; ++round) {
    const std::string data = dir / ("d" + std::to_string(round));
    const std::string game =
        std::string(HOTBONE_EXE) + " sim --frames 20000 --levels 2 --data-dir " + data;
    const std::string script =
        "(" + game + " >/dev/null 2>&1; echo a=$?) & (" + game + " 2>&1; echo b=$?) & wait";
    FILE* p = ::popen(script.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    const bool aRefused = out.find("a=3") != std::string::npos;
    const bool bRefused = out.find("b=3") != std::string::npos;
    EXPECT_NE(aRefused, bRefused) << out;
    EXPECT_TRUE(out.find("a=0") != std::string::npos || out.find("b=0") != std::string::npos)
        << out;
    EXPECT_EQ(out.find("not be saved"), std::string::npos) << out;
  }
}

}  // namespace
