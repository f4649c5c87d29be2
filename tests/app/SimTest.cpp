// The executable from outside, as a user runs it: exit codes, messages, and which files a run
// may touch.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunHotbone.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr const char* kInput =
    R"([{"frame":20,"op":"down","x":540,"y":700},{"frame":40,"op":"up","x":540,"y":700}])";

TEST(Sim, SameSeedAndInputWriteIdenticalTraces) {
  ScratchDir dir("hb_sim_replay");
  std::ofstream(dir / "input.json") << kInput;
  std::string common = "sim --seed 5 --frames 120 --input " + dir / "input.json";
  ASSERT_EQ(RunHotbone(common + " --trace " + dir / "a.jsonl").code, 0);
  ASSERT_EQ(RunHotbone(common + " --trace " + dir / "b.jsonl").code, 0);
  std::string a = Slurp(dir / "a.jsonl");
  EXPECT_NE(a.find(R"("kind":"level","level":1,"template":1)"), std::string::npos) << a;
  EXPECT_EQ(a, Slurp(dir / "b.jsonl"));
}

// A run ends with one line on what was played, as the trace tells it; each result is logged with
// its level, by the side of the bridge's plain "game over".
TEST(Sim, EndsWithTheLevelsPlayedAndTheirResults) {
  ScratchDir dir("hb_sim_summary");
  RunResult r = RunHotbone("sim --levels 3 --seed 5 --trace " + dir / "t.jsonl");
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream trace(dir / "t.jsonl");
  int wins = 0, losses = 0, level = 0, lastLevel = 0, gold = 0;
  bool lastWon = false;
  std::string logged;
  for (std::string line; std::getline(trace, line);) {
    auto field = [&](const std::string& key) {
      const size_t at = line.find("\"" + key + "\":");
      return at == std::string::npos ? std::string() : line.substr(at + key.size() + 3);
    };
    if (line.find(R"("kind":"level")") != std::string::npos) level = std::stoi(field("level"));
    if (line.find(R"("key":"GAME_GOLDNUM")") != std::string::npos) gold = std::stoi(field("value"));
    if (line.find(R"("kind":"result")") != std::string::npos) {
      lastWon = line.find(R"("win":true)") != std::string::npos;
      (lastWon ? wins : losses) += 1;
      lastLevel = level;
      logged += std::string("match over: ") + (lastWon ? "win" : "loss") + " at level " +
                std::to_string(level) + "\n";
    }
  }
  ASSERT_EQ(wins + losses, 3);
  const std::string expected = "hotbone: 3 levels played, " + std::to_string(wins) +
                               (wins == 1 ? " win, " : " wins, ") + std::to_string(losses) +
                               (losses == 1 ? " loss" : " losses") + ", last level " +
                               std::to_string(lastLevel) + (lastWon ? " (won)" : " (lost)") +
                               ", gold " + std::to_string(gold) + "\n";
  EXPECT_NE(r.output.find(expected), std::string::npos) << expected << r.output;
  std::string said;
  for (size_t at = 0; (at = r.output.find("[info] match over: ", at)) != std::string::npos;) {
    const size_t end = r.output.find('\n', at);
    said += r.output.substr(at + 7, end - at - 6);
    EXPECT_EQ(r.output.compare(end + 1, 17, "[info] game over\n"), 0) << r.output;
    at = end;
  }
  EXPECT_EQ(said, logged);
}

TEST(Sim, DataDirKeepsProgressAcrossRuns) {
  ScratchDir dir("hb_sim_data");
  ASSERT_EQ(RunHotbone("sim --frames 2 --data-dir " + dir / "d").code, 0);
  EXPECT_TRUE(fs::exists(dir / "d/prefs.sqlite"));
}

// Zero frames quits before anything has started: nothing may run after the quit.
TEST(Sim, ZeroFramesIsARun) {
  ScratchDir dir("hb_sim_zero");
  RunResult sim = RunHotbone("sim --frames 0 --trace " + dir / "t.jsonl");
  EXPECT_EQ(sim.code, 0) << sim.output;
  EXPECT_NE(Slurp(dir / "t.jsonl").find(R"("kind":"level")"), std::string::npos);
  RunResult play = RunHotbone("--frames 0 --data-dir " + dir / "d");
  EXPECT_EQ(play.code, 0) << play.output;
  EXPECT_NE(play.output.find("0 frames"), std::string::npos) << play.output;
}

TEST(Sim, HelpExitsZero) {
  for (const char* args : {"--help", "-h", "sim --help"}) {
    RunResult r = RunHotbone(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_NE(r.output.find("Usage: hotbone"), std::string::npos) << r.output;
  }
}

// A refused run changes no file: not the previous trace, not the script, not the saved store.
TEST(Sim, RefusedRunsExitTwoAndTouchNoFile) {
  ScratchDir dir("hb_sim_refused");
  std::ofstream(dir / "input.json") << kInput;
  std::ofstream(dir / "bad.json") << R"([{"frame":1,"op":"down","x":1,)";
  std::ofstream(dir / "old.jsonl") << "{\"previous\":\"trace\"}\n";
  std::ofstream(dir / "rec.json") << R"({"seed": 2, "level": 3, "frames": 9, "events": []})";
  fs::create_directories(dir / "scripts");
  ASSERT_EQ(RunHotbone("sim --frames 2 --data-dir " + dir / "D").code, 0);
  const std::vector<std::string> kept = {dir / "input.json", dir / "old.jsonl",
                                         dir / "D/prefs.sqlite", dir / "rec.json"};
  std::vector<std::string> before;
  for (const auto& f : kept) before.push_back(Slurp(f));
  ASSERT_FALSE(before[2].empty());

  const std::string trace = " --trace " + dir / "old.jsonl";
  struct Case {
    std::string args;
    const char* message;
  } cases[] = {
      {"sim --input " + dir / "scripts" + trace, "is a directory"},
      {"sim --input " + dir / "missing.json" + trace, "No such file or directory"},
      {"sim --input " + dir / "bad.json" + trace, "not valid JSON: parse error at line 1"},
      {"sim --input /dev/zero" + trace, "is not a regular file"},
      {"sim --frames -1" + trace, "usage: hotbone sim"},
      {"sim --bogus" + trace, "usage: hotbone sim"},
      {"--input " + dir / "input.json" + trace, "is an option of \"hotbone sim\""},
      {"sim --input " + dir / "input.json" + " --trace " + dir / "input.json",
       "is the input script"},
      {"sim --input " + dir / "input.json" + " --trace " + dir.path().string() + "/./input.json",
       "is the input script"},
      {"sim --trace " + dir / "D/prefs.sqlite" + " --data-dir " + dir / "D",
       "inside the data directory"},
      {"sim --trace " + dir / "D/prefs.sqlite-wal" + " --data-dir " + dir / "D/",
       "inside the data directory"},
      {"sim --data-dir " + dir / "old.jsonl", "not a directory"},
      // A recording brings its own saved progress, which would overwrite the stored one.
      {"sim --input " + dir / "rec.json" + trace + " --data-dir " + dir / "D",
       "a recording starts from its own progress"},
      {"--record " + dir / "rec.json" + " --trace " + dir / "rec.json", "is the trace"},
      {"--record " + dir / "scripts", "scripts: is a directory"},
      {"sim --trace " + dir / "nowhere/t.jsonl" + " --data-dir " + dir / "fresh",
       "cannot be written"},
      // A screenshot with nowhere to go is refused before any window opens or file is made.
      {"--screenshot " + dir / "nowhere/s.png" + " --frames 2 --data-dir " + dir / "fresh",
       "no directory"},
      {"--screenshot " + dir / "scripts" + " --frames 2 --data-dir " + dir / "fresh",
       "is a directory"},
  };
  for (const Case& c : cases) {
    RunResult r = RunHotbone(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(Slurp(kept[i]), before[i]) << c.args;
  }
  EXPECT_FALSE(fs::exists(dir / "fresh"));
  EXPECT_FALSE(fs::exists(dir / "D/prefs.sqlite-wal"));
}

TEST(Sim, AFailedTraceWriteIsAFailure) {
  RunResult r = RunHotbone("sim --frames 30 --trace /dev/full");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("writing the trace to /dev/full failed: No space left on device"),
            std::string::npos)
      << r.output;
}

// Asked to stop, a run keeps what it traced: whole lines, flushed, and it still ends by the
// signal so that the caller sees why.
TEST(Sim, StopSignalsFlushTheTrace) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    ScratchDir dir("hb_sim_signal");
    std::string trace = dir / "t.jsonl";
    std::vector<std::string> args = {HOTBONE_EXE, "sim", "--frames", "100000000", "--trace", trace};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, HOTBONE_EXE, nullptr, nullptr, argv.data(), environ), 0);
    // The trace is opened after the handlers are in place; its existence is the cue.
    int status = 0;
    pid_t ended = 0;
    while (!fs::exists(trace) && (ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ended, 0) << "ended before it was asked to stop, status " << status;
    ::kill(pid, sig);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    std::string text = Slurp(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find(R"("kind":"level")"), std::string::npos) << text;
  }
}

// A second signal ends the run at once, in the middle of whatever it was writing: the trace
// still ends on a whole line, and every line is a whole record.
TEST(Sim, TwoStopSignalsInARowLeaveOnlyWholeLines) {
  ScratchDir dir("hb_sim_two_signals");
  std::mt19937 rng(7);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const std::string trace = dir / ("t" + std::to_string(round) + ".jsonl");
    std::vector<std::string> args = {HOTBONE_EXE, "sim",       "--levels", "100000",
                                     "--frames",  "100000000", "--trace",  trace};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, HOTBONE_EXE, nullptr, nullptr, argv.data(), environ), 0);
    while (!fs::exists(trace)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Long enough for blocks of the trace to have been written.
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + rng() % 600));
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    const std::string text = Slurp(trace);
    if (text.empty()) continue;
    EXPECT_EQ(text.back(), '\n') << text.substr(text.size() > 200 ? text.size() - 200 : 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    }
  }
}

// The executable finds the assets beside itself first, and $HOTBONE_ASSETS overrides that.
TEST(Sim, AssetsBesideTheBinaryComeFirstAndTheEnvironmentOverrides) {
  ScratchDir dir("hb_sim_assets");
  fs::create_directories(dir / "bin");
  fs::copy_file(HOTBONE_EXE, dir / "bin/hotbone");
  // An installed copy without the main scene: a run that uses it cannot start.
  fs::create_directories(dir / "share/hotbone/assets");
  fs::copy(std::string(HOTBONE_SOURCE_DIR) + "/assets", dir / "share/hotbone/assets",
           fs::copy_options::recursive);
  fs::remove(dir / "share/hotbone/assets/Scenes/Main.json");

  // The test runner points HOTBONE_SOURCE_DIR at the source tree; a user's shell does not.
  const std::string user = "env -u HOTBONE_SOURCE_DIR ";
  RunResult installed = RunHotbone("sim --frames 1", user, dir / "bin/hotbone");
  EXPECT_EQ(installed.code, 1) << installed.output;
  EXPECT_NE(installed.output.find(dir / "share/hotbone/assets/Scenes/Main.json"), std::string::npos)
      << installed.output;

  RunResult overridden = RunHotbone(
      "sim --frames 1", user + "HOTBONE_ASSETS=" HOTBONE_SOURCE_DIR "/assets", dir / "bin/hotbone");
  EXPECT_EQ(overridden.code, 0) << overridden.output;

  RunResult missing =
      RunHotbone("sim --frames 1", user + "HOTBONE_ASSETS=" + dir / "nowhere", dir / "bin/hotbone");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.output.find("HOTBONE_ASSETS=" + dir / "nowhere" + ": no assets folder there"),
            std::string::npos)
      << missing.output;
}

// A variable or settings file that is set but wrong is a bad input: the run says which and
// why, exits 2, and writes nothing, in every mode.
TEST(Sim, BadEnvironmentOrSettingsRefuseTheRun) {
  ScratchDir dir("hb_sim_settings");
  fs::create_directories(dir / "fonts");
  const std::string unset = "env -u HOTBONE_ASSETS ";
  struct Case {
    std::string prefix;
    std::string settings;  // services.json in the data directory, when not empty
    const char* message;
    mode_t mode = 0600;
  } cases[] = {
      {unset + "HOTBONE_ASSETS=" + dir / "nowhere", "", "HOTBONE_ASSETS="},
      {unset + "HOTBONE_SOURCE_DIR=" + dir / "nowhere", "", "HOTBONE_SOURCE_DIR="},
      // The checkout named instead of its assets folder.
      {unset + "HOTBONE_ASSETS=" HOTBONE_SOURCE_DIR, "",
       "HOTBONE_ASSETS=" HOTBONE_SOURCE_DIR ": not an assets folder (no Scenes/Main.json); did "
       "you mean " HOTBONE_SOURCE_DIR "/assets?"},
      {"HOTBONE_FONT=" + dir / "fonts", "", "HOTBONE_FONT="},
      {"HOTBONE_FONT=" + dir / "missing.ttf", "", "HOTBONE_FONT="},
      {"HOTBONE_FALLBACK_FONT=" + dir / "fonts", "", "HOTBONE_FALLBACK_FONT="},
      {"HOTBONE_FALLBACK_FONT=" + dir / "missing.ttc", "", "HOTBONE_FALLBACK_FONT="},
      {"HOTBONE_AD_THREADED=yes", "", "HOTBONE_AD_THREADED must be"},
      {"HOTBONE_VPN_DIALOG_CONNECTS=2", "", "HOTBONE_VPN_DIALOG_CONNECTS must be"},
      {"HOTBONE_AD_FILL=-1", "", "HOTBONE_AD_FILL must be"},
      {"HOTBONE_AD_BANNER_UNIT=0123", "", "the banner ad unit 0\u2026 (4 characters)"},
      {"", "{not json", "services.json: not valid JSON: parse error at line 1, column 3"},
      {"", R"({"ads": {"fill": 7}})",
       R"(field "ads": field "fill": expected a number from 0 to 1, found 7)"},
      {"", R"({"attribution": {"appToken": "x"}})", "the attribution app token"},
      // Unknown fields are refused as every other reader refuses them.
      {"", R"({"ads": {"sdkkey": "x"}})",
       R"(field "ads": field "sdkkey": unknown field; did you mean "sdkKey"?)"},
      {"", R"({"add": {}})", R"(field "add": unknown field; did you mean "ads"?)"},
      {"", R"({"vpn": {"dialogConnect": true}})",
       R"(field "vpn": field "dialogConnect": unknown field; did you mean "dialogConnects"?)"},
      {"", "{}", "can be read by other users", 0644},
      {"", "{\"ads\": {}}" + std::string(100 * 1024, ' '), "larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    const std::string data = dir / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    if (!c.settings.empty()) {
      std::ofstream(data + "/services.json") << c.settings;
      fs::permissions(data + "/services.json", static_cast<fs::perms>(c.mode));
    }
    const std::string trace = dir / "t.jsonl";
    fs::remove(trace);
    for (const std::string& args : {"sim --frames 5 --trace " + trace + " --data-dir " + data,
                                    "--frames 5 --data-dir " + data}) {
      RunResult r = RunHotbone(args, c.prefix);
      EXPECT_EQ(r.code, 2) << c.prefix << " " << args << "\n" << r.output;
      EXPECT_NE(r.output.find(c.message), std::string::npos) << c.prefix << "\n" << r.output;
      EXPECT_FALSE(fs::exists(trace)) << c.prefix << " " << args;
      EXPECT_FALSE(fs::exists(data + "/prefs.sqlite")) << c.prefix << " " << args;
    }
    if (c.settings.empty()) {
      RunResult r = RunHotbone("balance --levels 1 --runs 1 --out " + dir / "report", c.prefix);
      EXPECT_EQ(r.code, 2) << c.prefix << "\n" << r.output;
      EXPECT_FALSE(fs::exists(dir / "report")) << c.prefix;
    }
  }
}

}  // namespace

// A level that cannot be built, or one that lacks part of its cast, is logged as found; the
// run goes on but reports the failure when it ends.
TEST(Sim, BrokenContentFailsTheRun) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"a number out of range", R"("maxDistance": 30)", R"("maxDistance": 1e400)",
       "number out of range"},
      {"no dog", R"({"name": "Dog")", nullptr, "no Dog"},  // the dog's line taken out
      {"a dog that cannot run", R"("maxSpeed": 5.5})", R"("maxSpeed": 0})",
       R"(object "Level_1/Dog": component Dog: field "maxSpeed": expected a number from 0.1 to 40, found 0)"},
  };
  for (const auto& c : cases) {
    ScratchDir dir("hb_sim_broken");
    std::filesystem::copy(HOTBONE_SOURCE_DIR "/assets", dir / "assets",
                          std::filesystem::copy_options::recursive);
    const std::string level = dir / "assets/Level/Level_1.json";
    std::string text = Slurp(level);
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    if (c.to) {
      text.replace(at, std::string(c.from).size(), c.to);
    } else {
      const size_t start = text.rfind(",\n", at);
      text.erase(start, text.find('\n', at) - start);
    }
    std::ofstream(level, std::ios::trunc) << text;
    RunResult r = RunHotbone("sim --frames 5", "HOTBONE_ASSETS=" + dir / "assets");
    EXPECT_EQ(r.code, 1) << c.what << ": " << r.output;
    // Said once, as it was found: not again wrapped, nor again when the run ends.
    const size_t first = r.output.find(c.message);
    EXPECT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(c.message, first + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the run logged"), std::string::npos) << r.output;
  }
}
