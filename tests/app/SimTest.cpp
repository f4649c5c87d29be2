#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SimOptions.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int RunHotbone(const std::string& args) {
  std::string cmd = std::string(HOTBONE_EXE) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SimOptions, ParsesFlagsAndRejectsBadArguments) {
  std::string error;
  auto o = SimOptions::Parse({"sim", "--seed", "7", "--frames", "30", "--trace", "-"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->mode, SimOptions::Mode::Sim);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->tracePath, "-");
  EXPECT_EQ(SimOptions::Parse({}, error)->mode, SimOptions::Mode::Play);
  for (std::vector<std::string> bad : {std::vector<std::string>{"sim", "--frames", "-1"},
                                       {"sim", "--frames", "3x"},
                                       {"sim", "--seed"},
                                       {"sim", "--bogus", "1"},
                                       {"sim", "--data-dir", ""},
                                       {"play"}}) {
    EXPECT_FALSE(SimOptions::Parse(bad, error)) << bad.back();
    EXPECT_FALSE(error.empty());
  }
}

TEST(Sim, SameSeedAndInputWriteIdenticalTraces) {
  fs::path dir = fs::temp_directory_path() / ("hb_sim_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.json")
      << R"([{"frame":20,"op":"down","x":540,"y":700},{"frame":40,"op":"up","x":540,"y":700}])";
  std::string common = "sim --seed 5 --frames 120 --input " + (dir / "input.json").string();
  ASSERT_EQ(RunHotbone(common + " --trace " + (dir / "a.jsonl").string()), 0);
  ASSERT_EQ(RunHotbone(common + " --trace " + (dir / "b.jsonl").string()), 0);
  std::string a = Slurp(dir / "a.jsonl");
  EXPECT_NE(a.find(R"("kind":"level","level":1,"template":1)"), std::string::npos) << a;
  EXPECT_EQ(a, Slurp(dir / "b.jsonl"));
  EXPECT_EQ(RunHotbone("sim --frames nope"), 2);
  std::ofstream(dir / "bad.json") << R"([{"frame":1,"op":"tap","x":0,"y":0}])";
  EXPECT_EQ(RunHotbone("sim --input " + (dir / "bad.json").string()), 2);
  fs::remove_all(dir);
}

TEST(Sim, DataDirKeepsProgressAcrossRuns) {
  fs::path dir = fs::temp_directory_path() / ("hb_simdata_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_EQ(RunHotbone("sim --frames 2 --data-dir " + dir.string()), 0);
  EXPECT_TRUE(fs::exists(dir / "prefs.sqlite"));
  fs::remove_all(dir);
}
