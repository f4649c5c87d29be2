/*
 * Feeds argument lists straight to CommandLine::Parse() and inspects the result, without starting
 * the program. The action says which part of the result counts: a run is described by its options,
 * while help and refusals carry their message in the text. The tests therefore settle the action
 * before they look further, and print the text when it is not the expected one. Tables of cases
 * cover accepted values, defaults and refusals, often on both sides of a limit. Some options name
 * folders that must exist, so accepted cases use "." and "/".
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsEveryOptionOfPlayAndSim) {
  // The list starts after the program's name. Values may follow as a separate argument or after an
  // equals sign, and a lone "-" is taken as a value, not as an option. The seed is the largest
  // 64-bit number; one more is refused further down.
  CommandLine sim = CommandLine::Parse({"sim", "--seed", "18446744073709551615", "--frames=0",
                                        "--data-dir", "d", "--trace", "-", "--input", "in.json"});
  ASSERT_EQ(sim.action, Action::kRun) << sim.text;
  EXPECT_EQ(sim.options.mode, SimOptions::Mode::Sim);
  EXPECT_EQ(sim.options.seed, 18446744073709551615u);
  // A typed 0 is kept as it is and does not fall back to the default of 600.
  EXPECT_EQ(sim.options.frames, 0);
  EXPECT_EQ(sim.options.dataDir, "d");
  EXPECT_EQ(sim.options.tracePath, "-");
  EXPECT_EQ(sim.options.inputPath, "in.json");

  // Without a subcommand the mode is Play, even when options are given.
  CommandLine play = CommandLine::Parse({"--frames", "0", "--seed", "3", "--data-dir", "d"});
  ASSERT_EQ(play.action, Action::kRun) << play.text;
  EXPECT_EQ(play.options.mode, SimOptions::Mode::Play);
  EXPECT_EQ(play.options.frames, 0);
  EXPECT_EQ(play.options.seed, 3u);
  EXPECT_EQ(play.options.dataDir, "d");

  CommandLine none = CommandLine::Parse({});
  ASSERT_EQ(none.action, Action::kRun);
  EXPECT_EQ(none.options.mode, SimOptions::Mode::Play);
  EXPECT_EQ(none.options.frames, 90 * 60);  // the demo plays a whole match
  EXPECT_FALSE(none.options.autoplay);
  // 0 stands for no chosen level; it cannot be typed, since --level starts at 1.
  EXPECT_EQ(none.options.level, 0);

  CommandLine plain = CommandLine::Parse({"sim"});
  ASSERT_EQ(plain.action, Action::kRun);
  // The default depends on the mode: 600 frames here against 5400 for a plain play run.
  EXPECT_EQ(plain.options.frames, 600);

  CommandLine match = CommandLine::Parse({"sim", "--autoplay", "--level", "4"});
  ASSERT_EQ(match.action, Action::kRun) << match.text;
  EXPECT_TRUE(match.options.autoplay);
  EXPECT_EQ(match.options.level, 4);
  EXPECT_EQ(match.options.positions, 0);  // off unless asked for
  // The highest accepted value; 1000001 is refused below.
  EXPECT_EQ(CommandLine::Parse({"sim", "--positions", "1000000"}).options.positions, 1000000);

  // The window opens at a chosen level too, from a designer's copy of the assets.
  CommandLine designer = CommandLine::Parse({"--level", "4", "--assets", "."});
  ASSERT_EQ(designer.action, Action::kRun) << designer.text;
  EXPECT_EQ(designer.options.mode, SimOptions::Mode::Play);
  EXPECT_EQ(designer.options.level, 4);
  EXPECT_EQ(designer.options.assetsDir, ".");

  // Several levels may be combined with a data folder, while a single chosen --level may not.
  CommandLine levels = CommandLine::Parse({"sim", "--levels", "20", "--data-dir", "d"});
  ASSERT_EQ(levels.action, Action::kRun) << levels.text;
  EXPECT_EQ(levels.options.levels, 20);
  EXPECT_TRUE(levels.options.autoplay);            // implied
  // At least 108000 frames for 20 levels. The check is a lower bound, so the parser may leave more
  // room.
  EXPECT_GE(levels.options.frames, 20 * 90 * 60);  // room for every level
  // A typed frame count wins over the one derived from the number of levels.
  EXPECT_EQ(CommandLine::Parse({"sim", "--levels", "2", "--frames", "50"}).options.frames, 50);

  // The size accepts a capital X between width and height. The screenshot needs --frames to be
  // typed, as the refusals below show.
  CommandLine window = CommandLine::Parse({"--fullscreen", "--size", "720X1280", "--screenshot",
                                           "s.png", "--frames", "9", "--autoplay"});
  ASSERT_EQ(window.action, Action::kRun) << window.text;
  EXPECT_EQ(window.options.mode, SimOptions::Mode::Play);
  EXPECT_TRUE(window.options.fullscreen);
  EXPECT_EQ(window.options.windowWidth, 720);
  EXPECT_EQ(window.options.windowHeight, 1280);
  EXPECT_EQ(window.options.screenshotPath, "s.png");
  // Tells a typed count from the default: the empty command line has 5400 frames as well, but this
  // flag is false there.
  EXPECT_TRUE(window.options.framesGiven);
  EXPECT_TRUE(window.options.autoplay);
  EXPECT_FALSE(none.options.framesGiven);
  EXPECT_EQ(none.options.msaa, 4);
  EXPECT_FALSE(none.options.msaaGiven);
  // The full set of accepted values. A typed 4 equals the default, so the flag is the only thing
  // that tells the two apart.
  for (const char* n : {"0", "2", "4", "8"}) {
    CommandLine smooth = CommandLine::Parse({"--msaa", n});
    ASSERT_EQ(smooth.action, Action::kRun) << smooth.text;
    EXPECT_EQ(smooth.options.msaa, std::atoi(n));
    EXPECT_TRUE(smooth.options.msaaGiven);
  }
  EXPECT_EQ(none.options.windowWidth, 540);
  EXPECT_EQ(none.options.windowHeight, 960);
}

TEST(CommandLineTest, ReadsBalanceRuns) {
  // An expected jobs value of 0 means the option was left out, because a typed 0 is refused. A
  // single level such as "3" becomes a range that starts and ends at 3.
  struct Case {
    Args args;
    int first, last, runs, jobs;
    const char* out;
    // These defaults are what the parser must fill in by itself, so a case that omits them also
    // tests an omitted option. The case with 100000 slices puts the runs, the seconds and the
    // slice count at their upper limits; its 49999950 matches leave 500 for slice 7.
    int maxSeconds = 90, shard = 1, shards = 1;
  } cases[] = {
      {{"balance", "--levels", "1-5", "--runs", "200"}, 1, 5, 200, 0, "balance"},
      {{"balance", "--levels", "3", "--runs", "1", "--jobs", "64", "--out", "r"}, 3, 3, 1, 64, "r"},
      {{"balance", "--runs=2", "--levels=2-2", "--jobs=1"}, 2, 2, 2, 1, "balance"},
      {{"balance", "--levels", "1-50", "--runs", "999999", "--max-seconds", "3600", "--shard",
        "7/100000"},
       1,
       50,
       999999,
       0,
       "balance",
       3600,
       7,
       100000},
      {{"balance", "--levels", "2", "--runs", "4", "--shard", "1/1", "--max-seconds=1"},
       2,
       2,
       4,
       0,
       "balance",
       1,
       1,
       1},
  };
  for (const Case& c : cases) {
    CommandLine line = CommandLine::Parse(c.args);
    ASSERT_EQ(line.action, Action::kRun) << line.text;
    EXPECT_EQ(line.options.mode, SimOptions::Mode::Balance);
    const BalanceOptions& b = line.options.balance;
    EXPECT_EQ(b.firstLevel, c.first);
    EXPECT_EQ(b.lastLevel, c.last);
    EXPECT_EQ(b.runs, c.runs);
    EXPECT_EQ(b.jobs, c.jobs);
    EXPECT_EQ(b.outDir, c.out);
    EXPECT_EQ(b.maxSeconds, c.maxSeconds);
    EXPECT_EQ(b.shardIndex, c.shard);
    EXPECT_EQ(b.shardCount, c.shards);
    // Playing a study and merging one share the same mode, so this flag is what separates them.
    EXPECT_FALSE(b.merge);
  }
  // The slice folders must exist when the line is parsed. They are kept in the order given, and
  // neither levels nor runs are required here.
  CommandLine merge = CommandLine::Parse({"balance", "merge", ".", "/", "--out", "r"});
  ASSERT_EQ(merge.action, Action::kRun) << merge.text;
  EXPECT_EQ(merge.options.mode, SimOptions::Mode::Balance);
  EXPECT_TRUE(merge.options.balance.merge);
  // The parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(merge.options.balance.mergeDirs, (Args{".", "/"}));
  EXPECT_EQ(merge.options.balance.outDir, "r");
  // Help is given although --levels and --runs are missing; a request for help comes before the
  // check for required options.
  CommandLine help = CommandLine::Parse({"balance", "--help"});
  EXPECT_EQ(help.action, Action::kHelp);
  EXPECT_NE(help.text.find("--jobs"), std::string::npos) << help.text;
}

TEST(CommandLineTest, HelpDescribesTheCommandItFollows) {
  struct Case {
    Args args;
    const char* usage;
    // True where the help must list --input. That option belongs to sim, so it shows which command
    // the text describes.
    bool listsSimOptions;
  } cases[] = {
      {{"--help"}, "Usage: hotbone [OPTIONS] [SUBCOMMAND]", false},
      {{"-h"}, "Usage: hotbone [OPTIONS] [SUBCOMMAND]", false},
      {{"sim", "--frames", "5", "-h"}, "Usage: hotbone sim [OPTIONS]", true},
  };
  for (const Case& c : cases) {
    CommandLine line = CommandLine::Parse(c.args);
    // Help wins even when valid options come before it, as in the sim case with --frames 5.
    ASSERT_EQ(line.action, Action::kHelp) << c.args.back();
    EXPECT_NE(line.text.find(c.usage), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("--frames"), std::string::npos) << line.text;
    // Compares whether the option was found with whether it should be, so the top-level help also
    // fails if it lists sim's options.
    EXPECT_EQ(line.text.find("--input") != std::string::npos, c.listsSimOptions) << line.text;
  }
}

// Covers malformed numbers, values just past a limit, options of another command, missing
// requirements and pairs that exclude each other. A refusal must both name its reason and show how
// the command is used.
TEST(CommandLineTest, RefusesBadArgumentsWithTheReasonAndTheUsage) {
  struct Case {
    Args args;
    // A part of the message, not all of it. Where it is only an option's name, the wording around
    // it is left open and the test asks just that the culprit be named.
    const char* reason;
  } cases[] = {
      {{"sim", "--frames", "-1"}, "--frames: expected a whole number of 0 or more, got \"-1\""},
      {{"sim", "--frames", "3x"}, "got \"3x\""},
      {{"sim", "--frames", "1e3"}, "got \"1e3\""},
      {{"sim", "--frames", "0x10"}, "got \"0x10\""},
      {{"sim", "--frames", "99999999999999999999"}, "is too large"},
      {{"--seed", "-1"}, "--seed: expected a whole number"},
      {{"--seed", "18446744073709551616"}, "is too large"},
      {{"sim", "--seed"}, "--seed"},
      {{"sim", "--frames", "1", "--frames", "2"}, "--frames"},
      {{"sim", "--data-dir", ""}, "--data-dir: needs a value"},
      {{"sim", "--trace", ""}, "--trace: needs a value"},
      {{"sim", "--bogus", "1"}, "unexpected argument \"--bogus\" \"1\""},
      {{"sim", "extra"}, "unexpected argument \"extra\""},
      {{"play"}, "unexpected argument \"play\""},
      // Sim's options are not silently dropped from a play run.
      // A window's trace is the reference of its recording, and only that.
      {{"--trace", "t.jsonl"}, "--trace requires --record"},
      {{"--record", ""}, "--record: needs a value"},
      {{"sim", "--record", "r.json"}, "unexpected argument"},
      {{"--input=in.json"}, "--input is an option of \"hotbone sim\""},
      {{"--level", "2", "--data-dir", "d"}, "excludes"},
      {{"--assets", "/no/such/folder"}, "--assets"},
      // The window's options.
      {{"--size", "540"}, "expected WIDTHxHEIGHT"},
      {{"--size", "0x960"}, "expected WIDTHxHEIGHT"},
      {{"--size", "540x960x2"}, "expected WIDTHxHEIGHT"},
      {{"--screenshot", "a.png"}, "--frames"},
      {{"--msaa", "3"}, "--msaa: 3 not in {0,2,4,8}"},
      {{"--msaa", "-4"}, "--msaa"},
      {{"--msaa", "many"}, "--msaa"},
      {{"--msaa"}, "--msaa"},
      {{"sim", "--msaa", "4"}, "unexpected argument"},
      {{"sim", "--size", "540x960"}, "unexpected argument"},
      {{"sim", "--level", "0"}, "--level: expected a whole number of 1 or more, got \"0\""},
      {{"sim", "--level", "-2"}, "got \"-2\""},
      {{"sim", "--level", "9999999999"}, "is too large"},
      {{"sim", "--level"}, "--level"},
      {{"sim", "--positions", "0"}, "--positions: expected a whole number of 1 or more up to"},
      {{"sim", "--positions", "-5"}, "got \"-5\""},
      {{"sim", "--positions", "1000001"}, "got \"1000001\""},
      {{"sim", "--positions", "99999999999"}, "is too large"},
      {{"sim", "--positions", "ten"}, "got \"ten\""},
      {{"sim", "--positions", "2.5"}, "got \"2.5\""},
      {{"sim", "--positions"}, "--positions"},
      {{"--positions", "10"}, "--positions is an option of \"hotbone sim\""},
      // Two sources of pointer input, and a chosen level over saved progress, are refused.
      {{"sim", "--autoplay", "--input", "in.json"}, "excludes"},
      {{"sim", "--level", "2", "--data-dir", "d"}, "excludes"},
      {{"sim", "--levels", "0"}, "--levels: expected a whole number of 1 or more"},
      {{"sim", "--levels", "3", "--input", "in.json"}, "excludes"},
      {{"--levels", "3"}, "--levels is an option of \"hotbone sim\""},
      // Balance runs.
      {{"balance", "--runs", "3"}, "--levels is required"},
      {{"balance", "--levels", "1-5"}, "--runs is required"},
      {{"balance", "--levels", "5-1", "--runs", "3"}, "1 <= A <= B"},
      {{"balance", "--levels", "0-2", "--runs", "3"}, "got \"0-2\""},
      {{"balance", "--levels", "0", "--runs", "3"}, "got \"0\""},
      {{"balance", "--levels", "1-", "--runs", "3"}, "got \"1-\""},
      {{"balance", "--levels", "-3", "--runs", "3"}, "got \"-3\""},
      {{"balance", "--levels", "1-2-3", "--runs", "3"}, "got \"1-2-3\""},
      {{"balance", "--levels", "a-b", "--runs", "3"}, "got \"a-b\""},
      {{"balance", "--levels", "1-5", "--runs", "0"}, "--runs: expected a whole number from 1"},
      {{"balance", "--levels", "1-5", "--runs", "1e3"}, "got \"1e3\""},
      {{"balance", "--levels", "1-5", "--runs", "3", "--jobs", "0"}, "from 1 to 64, got \"0\""},
      {{"balance", "--levels", "1-5", "--runs", "3", "--jobs", "65"}, "got \"65\""},
      {{"balance", "--levels", "1-5", "--runs", "3", "--out", ""}, "--out: needs a value"},
      {{"balance", "--levels", "1-5", "--runs", "3", "--seed", "2"}, "unexpected argument"},
      {{"balance", "--levels", "1-5", "--runs", "1000000"}, "from 1 to 999999"},
      {{"balance", "--levels", "1", "--runs", "3", "--max-seconds", "0"}, "--max-seconds"},
      {{"balance", "--levels", "1", "--runs", "3", "--max-seconds", "3601"}, "got \"3601\""},
      {{"balance", "--levels", "1", "--runs", "3", "--max-seconds", "9.5"}, "got \"9.5\""},
      {{"balance", "--levels", "1", "--runs", "3", "--shard", "0/3"}, "got \"0/3\""},
      {{"balance", "--levels", "1", "--runs", "3", "--shard", "4/3"}, "1 <= K <= N"},
      {{"balance", "--levels", "1", "--runs", "3", "--shard", "3"}, "got \"3\""},
      {{"balance", "--levels", "1", "--runs", "3", "--shard", "1/"}, "got \"1/\""},
      {{"balance", "--levels", "1", "--runs", "3", "--shard", "1/100001"}, "got \"1/100001\""},
      // One run holds every match of its slice; a bigger study is played in slices.
      {{"balance", "--levels", "1-11", "--runs", "999999"}, "play it in slices (--shard K/N)"},
      {{"balance", "--levels", "1-1000000", "--runs", "999999", "--shard", "5/10000"},
       "99999900 of them in this run"},
      // A merge reads its study from the slices; it takes nothing that would contradict them.
      {{"balance", "merge"}, "DIR is required"},
      {{"balance", "merge", "/no/such/slice"}, "Directory does not exist"},
      {{"balance", "--levels", "1-2", "merge", "."}, "--levels belongs to the study's runs"},
      {{"balance", "--shard", "1/2", "merge", "."}, "--shard belongs to the study's runs"},
      {{"balance", "merge", ".", "--runs", "3"}, "usage: hotbone balance merge"},
  };
  // Plain expectations are used in this loop, so one failing case does not hide the ones after it.
  for (const Case& c : cases) {
    CommandLine line = CommandLine::Parse(c.args);
    // Prints the expected reason to identify the case, because the text may be empty when a bad
    // line was accepted.
    EXPECT_EQ(line.action, Action::kRefuse) << c.reason;
    EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
    // The search is case-sensitive: a refusal writes "usage" in lower case, while the help text
    // tested above starts with a capital.
    EXPECT_NE(line.text.find("usage: hotbone"), std::string::npos) << line.text;
  }
}

}  // namespace
