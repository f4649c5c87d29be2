// A window session recorded with --record replays headless to the very trace the window wrote:
// the autoplay's pointer, and a real mouse with a pause, driven on a private X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/RunHotbone.h"
#include "tests/window/XvfbDisplay.h"

namespace {

class ReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "no X server for the window tests: " << display_->why();
  }

  // Replays `dir/rec.json` and expects the trace the window wrote to `dir/window.jsonl`.
  void ExpectReplayMatches() {
    RunResult replay =
        RunHotbone("sim --input " + dir_ / "rec.json" + " --trace " + dir_ / "replay.jsonl");
    ASSERT_EQ(replay.code, 0) << replay.output;
    const std::string window = Slurp(dir_ / "window.jsonl");
    EXPECT_NE(window.find(R"("name":"GAME_START")"), std::string::npos) << "the match began";
    EXPECT_EQ(Slurp(dir_ / "replay.jsonl"), window);
  }

  static std::unique_ptr<XvfbDisplay> display_;
  ScratchDir dir_{"hb_window_replay"};
};

std::unique_ptr<XvfbDisplay> ReplayTest::display_;

// Shell text, run as it stands; its standard output and error.
std::string RunShell(const std::string& script) {
  std::string out;
  FILE* p = ::popen((script + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST_F(ReplayTest, AutoplaySessionReplaysToTheWindowsTrace) {
  RunResult window =
      RunHotbone("--autoplay --seed 4 --frames 400 --record " + dir_ / "rec.json" + " --trace " +
                     dir_ / "window.jsonl" + " --data-dir " + dir_ / "d",
                 "DISPLAY=" + display_->display());
  ASSERT_EQ(window.code, 0) << window.output;
  const std::string rec = Slurp(dir_ / "rec.json");
  EXPECT_NE(rec.find(R"("seed":4)"), std::string::npos) << rec.substr(0, 200);
  EXPECT_NE(rec.find(R"("op":"down")"), std::string::npos);
  EXPECT_NE(Slurp(dir_ / "window.jsonl").find(R"("kind":"throw")"), std::string::npos);
  ExpectReplayMatches();
}

// The window is looked for among the visible ones: the hidden probe window opened first has the
// same title, and events sent to it are lost.
// The mouse as a person moves it, through the X server: a drag and release, Escape twice (a
// pause and its end), another drag. Whenever the events land, the recording says where. The
// session is long enough (15 s) for the events to land on a loaded machine too.
TEST_F(ReplayTest, MouseSessionWithAPauseReplaysToTheWindowsTrace) {
  if (RunShell("command -v xdotool").empty()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  const std::string script =
      "export DISPLAY=" + display_->display() + "; " + HOTBONE_EXE + " --frames 900 --record " +
      dir_ / "rec.json" + " --trace " + dir_ / "window.jsonl" + " --data-dir " + dir_ / "d" +
      " & pid=$!; w=$(timeout 20 xdotool search --sync --onlyvisible --name 'Hot Bone' | head -1); "
      "xdotool mousemove --window $w 270 600 mousedown 1 sleep 0.3 mousemove --window $w 200 "
      "500 sleep 0.3 mouseup 1 sleep 0.3 key Escape sleep 0.4 key Escape sleep 0.2 mousemove "
      "--window $w 300 500 mousedown 1 sleep 0.4 mousemove --window $w 320 300 mouseup 1; "
      "wait $pid; echo exit=$?";
  const std::string output = RunShell(script);
  ASSERT_NE(output.find("exit=0"), std::string::npos) << output;
  const std::string rec = Slurp(dir_ / "rec.json");
  for (const char* op : {"down", "move", "up", "pause", "resume"}) {
    EXPECT_NE(rec.find(std::string("\"op\":\"") + op + "\""), std::string::npos) << op << rec;
  }
  ExpectReplayMatches();
}

// A drag held down through Escape's pause is not let go: the recording has no release in the
// pause, the user's player still runs after it, and the replay writes the window's trace. (A
// second's wait first: a press sent the moment the window shows can be lost on a busy machine;
// and a session of 30 s, so the keys land inside it however slowly the machine runs.)
TEST_F(ReplayTest, ADragHeldThroughAPauseGoesOnAfterIt) {
  if (RunShell("command -v xdotool").empty()) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  const std::string script =
      "export DISPLAY=" + display_->display() + "; " + HOTBONE_EXE + " --frames 1800 --record " +
      dir_ / "rec.json" + " --trace " + dir_ / "window.jsonl" + " --data-dir " + dir_ / "d" +
      " & pid=$!; w=$(timeout 20 xdotool search --sync --onlyvisible --name 'Hot Bone' | head -1); "
      "sleep 1; xdotool mousemove --window $w 270 600 mousedown 1 sleep 0.3 mousemove --window "
      "$w 200 560 sleep 0.3 key Escape sleep 0.4 mousemove --window $w 210 540 sleep 0.3 key "
      "Escape "
      "sleep 0.5 mousemove --window $w 300 520 sleep 0.3 mouseup 1; wait $pid; echo exit=$?";
  const std::string output = RunShell(script);
  ASSERT_NE(output.find("exit=0"), std::string::npos) << output;
  const nlohmann::json rec = nlohmann::json::parse(Slurp(dir_ / "rec.json"));
  int64_t pausedAt = -1, resumedAt = -1;
  std::vector<std::pair<int64_t, std::string>> ops;
  for (const auto& e : rec["events"]) {
    const std::string op = e["op"];
    const int64_t frame = e["frame"];
    if (op == "pause") pausedAt = frame;
    if (op == "resume") resumedAt = frame;
    ops.emplace_back(frame, op);
  }
  ASSERT_GT(pausedAt, 0) << rec.dump();
  ASSERT_GT(resumedAt, pausedAt) << rec.dump();
  int downs = 0, upsInPause = 0, upsAfter = 0;
  for (const auto& [frame, op] : ops) {
    downs += op == "down";
    upsInPause += op == "up" && frame >= pausedAt && frame <= resumedAt;
    upsAfter += op == "up" && frame > resumedAt;
  }
  EXPECT_EQ(downs, 1) << rec.dump();
  EXPECT_EQ(upsInPause, 0) << "the pause let the drag go: " << rec.dump();
  EXPECT_EQ(upsAfter, 1) << rec.dump();
  // The user's player ran into the pause and is still running after it.
  std::string state;
  std::istringstream lines(Slurp(dir_ / "window.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json r = nlohmann::json::parse(line);
    if (r["kind"] != "state" || r.value("player", "") != "Player") continue;
    if (r["frame"].get<int64_t>() > resumedAt + 10) break;
    state = r["to"];
  }
  EXPECT_EQ(state, "Run");
  ExpectReplayMatches();
}

// The designer's loop: the window opens at a chosen level, built from a copy of the assets
// being edited, with its progress in memory (the player's saved game is not touched); the run
// ends with its closing line.
TEST_F(ReplayTest, WindowOpensAtAChosenLevelFromADesignersAssets) {
  namespace fs = std::filesystem;
  const std::string assets = dir_ / "assets";
  fs::copy(std::string(HOTBONE_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  // The copy's level 4 has one AI player fewer than the shipped one.
  const std::string level4 = assets + "/Level/Level_4.json";
  nlohmann::json level = nlohmann::json::parse(Slurp(level4));
  auto& children = level["children"];
  const size_t before = children.size();
  children.erase(
      std::remove_if(children.begin(), children.end(),
                     [](const nlohmann::json& c) { return c.value("name", "") == "AI_6"; }),
      children.end());
  ASSERT_EQ(children.size(), before - 1);
  std::ofstream(level4) << level.dump(1);

  RunResult window =
      RunHotbone("--level 4 --assets " + assets + " --autoplay --frames 120 --record " +
                     dir_ / "rec.json" + " --trace " + dir_ / "window.jsonl",
                 "DISPLAY=" + display_->display() + " XDG_DATA_HOME=" + dir_ / "xdg");
  ASSERT_EQ(window.code, 0) << window.output;
  const std::string trace = Slurp(dir_ / "window.jsonl");
  EXPECT_NE(trace.find(R"("kind":"level","level":4,"template":4)"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("text":"Level 4")"), std::string::npos);
  const size_t cast = trace.find(R"("kind":"cast")");
  ASSERT_NE(cast, std::string::npos);
  const std::string castLine = trace.substr(cast, trace.find('\n', cast) - cast);
  EXPECT_NE(castLine.find(R"("AI_5")"), std::string::npos) << castLine;
  EXPECT_EQ(castLine.find(R"("AI_6")"), std::string::npos) << castLine;
  EXPECT_NE(Slurp(dir_ / "rec.json").find(R"("level":4)"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "xdg/hotbone")) << "progress stays in memory";
  EXPECT_NE(window.output.find("hotbone: 0 levels played, 0 wins, 0 losses, last level 4"),
            std::string::npos)
      << window.output;
}

}  // namespace
