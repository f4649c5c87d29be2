// Whole matches from the command line: every level, autoplayed, reaches a decision, with the
// trace telling the story in order; the same seed replays it byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace {

using nlohmann::json;

std::vector<json> Records(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

struct Match {
  std::string trace;
  std::vector<json> records;
};

Match Play(int level, int seed, const ScratchDir& dir) {
  // Built by appending: GCC 12 misreads a chain of short concatenations as overlapping copies.
  std::string name = "l";
  name += std::to_string(level);
  name += 's';
  name += std::to_string(seed);
  const std::string file = dir / name;
  // One level, through its result panel.
  RunResult r = RunHotbone("sim --levels 1 --level " + std::to_string(level) + " --seed " +
                           std::to_string(seed) + " --trace " + file);
  EXPECT_EQ(r.code, 0) << r.output;
  Match m;
  m.trace = Slurp(file);
  m.records = Records(m.trace);
  return m;
}

}  // namespace

TEST(MatchRun, EveryLevelIsDecidedAndTheTraceTellsItInOrder) {
  ScratchDir dir("hb_match_runs");
  int wins = 0, losses = 0, falls = 0, getUps = 0;
  for (int level = 1; level <= 5; ++level) {
    for (int seed : {1, 2, 3}) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      Match m = Play(level, seed, dir);
      std::vector<std::string> cast;
      std::string dogTarget, self;
      int results = 0, throws = 0, picks = 0, catches = 0;
      bool started = false;
      double decidedAt = -1, startedAt = -1;
      for (const json& r : m.records) {
        const std::string kind = r["kind"];
        if (kind == "click") break;  // the panel is left: the next level is another story
        if (kind == "cast") {
          ASSERT_TRUE(cast.empty()) << "one cast per level";
          for (const auto& p : r["players"]) cast.push_back(p);
          self = r["self"];
          EXPECT_TRUE(r["speed"].is_number() && r["maxSpeed"].is_number()) << r;
          EXPECT_GE(cast.size(), 4u);
          EXPECT_LE(cast.size(), 8u);
        } else if (kind == "event" && r["name"] == "GAME_START") {
          EXPECT_FALSE(started) << "GAME_START twice";
          started = true;
          startedAt = r["time"];
        } else if (kind == "throw") {
          EXPECT_TRUE(started) << "a throw before the start: " << r;
          EXPECT_NE(r["from"], r["to"]);
          ++throws;
        } else if (kind == "pick") {
          ++picks;
        } else if (kind == "dog") {
          dogTarget = r["target"].is_null() ? "" : r["target"].get<std::string>();
        } else if (kind == "catch") {
          // The dog catches only the player it chases.
          EXPECT_EQ(r["player"], dogTarget) << r;
          ++catches;
        } else if (kind == "state") {
          falls += r["to"] == "Fall";
          getUps += r["from"] == "Fall" && (r["to"] == "Run" || r["to"] == "Idle");
        } else if (kind == "result") {
          ++results;
          decidedAt = r["time"];
          (r["win"].get<bool>() ? wins : losses)++;
        }
      }
      ASSERT_EQ(results, 1);
      EXPECT_TRUE(started);
      EXPECT_GT(picks, 0);
      EXPECT_GT(catches, 0);
      EXPECT_GT(decidedAt, startedAt);
      (void)throws;
    }
  }
  // Both outcomes happen, and figures get knocked over in ordinary play.
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
  EXPECT_GT(falls, 0);
  EXPECT_GT(getUps, 0);
}

TEST(MatchRun, TheSameSeedReplaysTheSameMatch) {
  ScratchDir a("hb_match_a"), b("hb_match_b");
  Match first = Play(4, 9, a);
  Match second = Play(4, 9, b);
  EXPECT_FALSE(first.trace.empty());
  EXPECT_EQ(first.trace, second.trace);
  Match other = Play(4, 10, a);
  EXPECT_NE(first.trace, other.trace);  // and the seed matters
}

TEST(MatchRun, LevelsArePlayedThroughTheirPanelsAndProgressCarriesToTheNextRun) {
  ScratchDir dir("hb_levels_runs");
  const std::string data = dir / "data";
  RunResult first =
      RunHotbone("sim --levels 3 --seed 7 --data-dir " + data + " --trace " + dir / "first.jsonl");
  ASSERT_EQ(first.code, 0) << first.output;
  int results = 0, clicks = 0, wins = 0, gold = 0, level = 1;
  for (const json& r : Records(Slurp(dir / "first.jsonl"))) {
    if (r["kind"] == "result") {
      ++results;
      wins += r["win"].get<bool>();
    }
    if (r["kind"] == "click") ++clicks;
    if (r["kind"] == "gold") gold = r["value"];
    if (r["kind"] == "level") level = r["level"];
  }
  EXPECT_EQ(results, 3);
  EXPECT_EQ(clicks, 3);  // each panel left by its button
  EXPECT_EQ(gold, 105 * wins);
  EXPECT_EQ(level, 1 + wins);  // the level loaded after the last panel
  // The next run goes on from there.
  RunResult second =
      RunHotbone("sim --levels 1 --seed 8 --data-dir " + data + " --trace " + dir / "second.jsonl");
  ASSERT_EQ(second.code, 0) << second.output;
  std::vector<json> records = Records(Slurp(dir / "second.jsonl"));
  int startLevel = -1, lastGold = gold;
  bool won = false;
  for (const json& r : records) {
    if (r["kind"] == "level" && startLevel < 0) startLevel = r["level"];
    if (r["kind"] == "gold") lastGold = r["value"];
    if (r["kind"] == "result") won = r["win"];
  }
  EXPECT_EQ(startLevel, level);
  EXPECT_EQ(lastGold, gold + (won ? 105 : 0));
}

// Positions are only read: a traced run plays the same match, and its other lines are those of
// a run without them, byte for byte. Each sampled frame has one line per figure of the cast.
TEST(MatchRun, PositionLinesComeEveryNFramesAndChangeNothingElse) {
  ScratchDir dir("hb_match_positions");
  const std::string common = "sim --autoplay --level 2 --seed 25 --frames 900";
  ASSERT_EQ(RunHotbone(common + " --trace " + dir / "plain.jsonl").code, 0);
  RunResult r = RunHotbone(common + " --positions 7 --trace " + dir / "pos.jsonl");
  ASSERT_EQ(r.code, 0) << r.output;
  std::string rest;
  std::istringstream in(Slurp(dir / "pos.jsonl"));
  std::vector<json> positions;
  for (std::string line; std::getline(in, line);) {
    if (line.find(R"("kind":"pos")") == std::string::npos) {
      rest += line + "\n";
    } else {
      positions.push_back(json::parse(line));
    }
  }
  EXPECT_EQ(rest, Slurp(dir / "plain.jsonl"));

  std::vector<std::string> cast;
  std::string dog;
  for (const json& rec : Records(Slurp(dir / "plain.jsonl"))) {
    if (rec["kind"] == "cast") {
      cast = rec["players"].get<std::vector<std::string>>();
      dog = rec["dog"];
    }
  }
  ASSERT_FALSE(cast.empty());
  std::map<int, std::vector<std::string>> byFrame;
  for (const json& p : positions) {
    const int frame = p["frame"];
    EXPECT_EQ(frame % 7, 0) << p;
    byFrame[frame].push_back(p["name"]);
    ASSERT_TRUE(p["body"].is_array() || p["body"].is_null()) << p;
    if (p["body"].is_array()) EXPECT_EQ(p["body"].size(), 3u) << p;
    ASSERT_TRUE(p["state"].is_string()) << p;
    const bool isPlayer = std::find(cast.begin(), cast.end(), p["name"]) != cast.end();
    EXPECT_EQ(p.contains("hips"), isPlayer) << p;
    if (isPlayer) EXPECT_EQ(p["hips"].size(), 3u) << p;
    if (p["name"] == dog) EXPECT_TRUE(p.contains("target")) << p;
  }
  EXPECT_EQ(byFrame.size(), 900u / 7);
  for (auto& [frame, names] : byFrame) {
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = cast;
    want.push_back(dog);
    want.push_back("Bone");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want) << "frame " << frame;
  }
}

// Recorded from a batch of matches: players fallen around a quarry near a wall were obstacles
// the dog's path kept clear of, and the dog stood still 4 units away for 3.5 s. A figure on the
// ground no longer bars its way.
TEST(MatchRun, TheDogIsNotHeldOffItsQuarryByFiguresOnTheGround) {
  ScratchDir dir("hb_match_dog_stall");
  RunResult r = RunHotbone(
      "sim --autoplay --level 4 --seed 2 --frames 6000 --positions 3 --trace " + dir / "t.jsonl");
  ASSERT_EQ(r.code, 0) << r.output;
  std::map<std::string, json> last;
  struct Sample {
    int frame;
    double x, z, quarryDistance;
    std::string target;
  };
  std::vector<Sample> dog;
  for (const json& rec : Records(Slurp(dir / "t.jsonl"))) {
    if (rec["kind"] != "pos") continue;
    last[rec["name"]] = rec;
    if (!rec.contains("target") || rec["state"] != "chase" || !rec["target"].is_string()) continue;
    const json& quarry = last[rec["target"].get<std::string>()];
    if (!quarry.contains("body") || quarry["frame"] != rec["frame"]) continue;
    const double x = rec["body"][0], z = rec["body"][2];
    const double qx = quarry["body"][0], qz = quarry["body"][2];
    dog.push_back({rec["frame"], x, z, std::hypot(qx - x, qz - z), rec["target"]});
  }
  ASSERT_GT(dog.size(), 1000u);
  // The longest time the chasing dog moved less than a unit while its quarry stayed out of reach.
  int longest = 0;
  for (size_t i = 0; i < dog.size(); ++i) {
    size_t j = i;
    while (j + 1 < dog.size() && dog[j + 1].frame == dog[j].frame + 3 &&
           dog[j + 1].target == dog[i].target && dog[j + 1].quarryDistance > 1.0 &&
           std::hypot(dog[j + 1].x - dog[i].x, dog[j + 1].z - dog[i].z) < 1.0) {
      ++j;
    }
    longest = std::max(longest, dog[j].frame - dog[i].frame);
  }
  EXPECT_LT(longest, 150) << "the dog stood still " << longest << " frames short of its quarry";
}
