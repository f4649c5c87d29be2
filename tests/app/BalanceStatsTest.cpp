// What a balance report counts from one match's trace, and the statistics over the matches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/balance/LevelSummary.h"
#include "app/balance/MatchStats.h"

namespace {

MatchStats Read(const std::vector<std::string>& lines) {
  MatchStats stats;
  MatchTraceReader reader(stats);
  for (const std::string& l : lines) reader.Line(l);
  return stats;
}

// A short match: the first holder's pick, a pass taken by its target, a pass snatched by
// another, a catch and the pick that follows it, a fall, and the next level's lines after the
// result, which belong to another match.
TEST(BalanceStats, CountsAMatchFromItsStartToItsResult) {
  MatchStats m = Read({
      R"({"frame":0,"time":0,"kind":"level","level":7,"template":3})",
      R"({"frame":0,"time":0,"kind":"dog","speed":3,"target":"P"})",
      R"({"frame":1,"time":0.1,"kind":"pick","player":"P"})",
      R"({"frame":2,"time":0.2,"kind":"throw","from":"P","to":"A"})",  // before the start
      R"({"frame":10,"time":1.5,"kind":"event","name":"GAME_START","args":[]})",
      R"({"frame":11,"time":2,"kind":"throw","from":"P","to":"A"})",
      R"({"frame":12,"time":2.5,"kind":"pick","player":"A"})",
      R"({"frame":13,"time":3,"kind":"throw","from":"A","to":"P"})",
      R"({"frame":14,"time":3.5,"kind":"pick","player":"B"})",
      R"({"frame":15,"time":4,"kind":"dog","speed":5.5,"target":"B"})",
      R"({"frame":16,"time":5,"kind":"catch","player":"B"})",
      R"({"frame":17,"time":5,"kind":"state","player":"B","from":"Run","to":"End"})",
      R"({"frame":18,"time":6,"kind":"pick","player":"C"})",
      R"({"frame":19,"time":6.5,"kind":"pick","player":"C"})",
      R"({"frame":20,"time":7,"kind":"state","player":"C","from":"Run","to":"Fall"})",
      R"({"frame":21,"time":11.75,"kind":"result","win":true})",
      R"({"frame":22,"time":12,"kind":"throw","from":"P","to":"A"})",
      R"({"frame":23,"time":12,"kind":"state","player":"C","from":"Run","to":"Fall"})",
      R"({"frame":24,"time":12,"kind":"dog","speed":9,"target":"B"})",
      R"({"frame":25,"time":12,"kind":"level","level":7,"template":1})",
  });
  EXPECT_EQ(m.templateNumber, 3);  // the match's own, not the next level's
  EXPECT_TRUE(m.decided);
  EXPECT_TRUE(m.win);
  EXPECT_DOUBLE_EQ(m.length, 10.25);
  EXPECT_EQ(m.throws, 2);
  EXPECT_EQ(m.catches, 1);
  EXPECT_EQ(m.falls, 1);
  EXPECT_EQ(m.handOvers, 2);  // A taking P's pass; C after the catch (once)
  EXPECT_DOUBLE_EQ(m.dogTopSpeed, 5.5);
  EXPECT_TRUE(m.error.empty()) << m.error;
}

TEST(BalanceStats, AMatchWithoutResultIsUndecidedAndBadLinesAreErrors) {
  MatchStats lost = Read({R"({"time":1,"kind":"event","name":"GAME_START"})",
                          R"({"time":9,"kind":"result","win":false})"});
  EXPECT_TRUE(lost.decided);
  EXPECT_FALSE(lost.win);
  MatchStats open =
      Read({R"({"time":1,"kind":"event","name":"GAME_START"})",
            R"({"time":2,"kind":"throw","from":"P","to":"A"})", "hotbone: oops", R"([1,2])"});
  EXPECT_FALSE(open.decided);
  EXPECT_EQ(open.throws, 1);
  EXPECT_NE(open.error.find("hotbone: oops"), std::string::npos) << open.error;
}

// Where a match happened: each `pos` of a player still in it, from the start to the result, in
// its square metre; a catch where the caught player was last seen. The dog, the bone, caught
// players and what comes before the start or after the result are not counted.
TEST(BalanceStats, PlacesOfAMatch) {
  MatchStats m = Read({
      R"({"kind":"pos","name":"A","body":[5.5,0,5.5],"hips":[5.5,1,5.5],"state":"Idle"})",
      R"({"time":1,"kind":"event","name":"GAME_START"})",
      R"({"kind":"pos","name":"A","body":[0.2,0,-0.7],"hips":[0.2,1,-0.7],"state":"Run"})",
      R"({"kind":"pos","name":"B","body":[0.9,0,-0.1],"hips":[0.9,1,-0.1],"state":"Fall"})",
      R"({"kind":"pos","name":"Dog","body":[3,0,3],"state":"chase","speed":3})",
      R"({"kind":"pos","name":"Bone","body":[3,1,3],"state":"flying"})",
      R"({"kind":"pos","name":"A","body":[-1.2,0,2.6],"hips":[-1.2,1,2.6],"state":"Run"})",
      R"({"kind":"catch","player":"A"})",
      R"({"kind":"catch","player":"Nobody"})",
      R"({"kind":"pos","name":"A","body":[-1.2,0,2.6],"hips":[-1.2,1,2.6],"state":"End"})",
      R"({"kind":"pos","name":"B","body":[0.1,0,-0.9],"hips":[0.1,1,-0.9],"state":"Run"})",
      R"({"time":9,"kind":"result","win":true})",
      R"({"kind":"pos","name":"B","body":[7,0,7],"hips":[7,1,7],"state":"Run"})",
  });
  using Cells = std::map<std::pair<int, int>, int64_t>;
  EXPECT_EQ(m.places.time, (Cells{{{0, -1}, 3}, {{-2, 2}, 1}}));
  EXPECT_EQ(m.places.catches, (Cells{{{-3, 5}, 1}}));  // half-metre squares
  EXPECT_EQ(m.catches, 2);
}

// Reference values of the Wilson score interval at 95 %.
TEST(BalanceStats, WilsonInterval) {
  struct Case {
    int wins, trials;
    double low, high;
  } cases[] = {
      {0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634},   {10, 10, 0.7225, 1.0},
      {1, 1, 0.2065, 1.0},  {81, 263, 0.2553, 0.3662}, {155, 200, 0.7123, 0.8274},
  };
  for (const Case& c : cases) {
    Interval i = WilsonInterval95(c.wins, c.trials);
    EXPECT_NEAR(i.low, c.low, 5e-5) << c.wins << "/" << c.trials;
    EXPECT_NEAR(i.high, c.high, 5e-5) << c.wins << "/" << c.trials;
  }
}

TEST(BalanceStats, NearestRankPercentiles) {
  const std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(NearestRank(ten, 50), 5);
  EXPECT_EQ(NearestRank(ten, 90), 9);
  EXPECT_EQ(NearestRank(ten, 91), 10);
  EXPECT_EQ(NearestRank(ten, 100), 10);
  EXPECT_EQ(NearestRank({4}, 90), 4);
  EXPECT_EQ(NearestRank({1, 2, 3}, 50), 2);
}

// Cut-off matches are neither wins nor losses: the win rate and the counts are over the decided
// ones, the undecided share beside them; the dog's speed counts every match.
TEST(BalanceStats, SummaryOfALevel) {
  auto match = [](bool decided, bool win, double length, int throws, double dog, int exit,
                  int templateNumber) {
    MatchStats m;
    m.decided = decided;
    m.win = win;
    m.length = length;
    m.throws = throws;
    m.dogTopSpeed = dog;
    m.exitCode = exit;
    m.templateNumber = templateNumber;
    m.seed = static_cast<uint64_t>(throws) + 1;
    return m;
  };
  LevelSummary s =
      Summarize(6, {match(true, true, 30, 4, 6, 0, 2), match(true, false, 10, 2, 7, 0, 1),
                    match(false, false, 0, 6, 5, 0, 2), match(true, true, 20, 0, 6, 1, 4)});
  EXPECT_EQ(s.level, 6);
  EXPECT_EQ(s.matches, 4);
  EXPECT_EQ(s.decided, 3);
  EXPECT_EQ(s.wins, 2);
  EXPECT_EQ(s.undecided, 1);
  EXPECT_DOUBLE_EQ(s.undecidedShare, 0.25);
  EXPECT_EQ(s.failed, 1);
  EXPECT_DOUBLE_EQ(s.winRate, 2.0 / 3.0);
  EXPECT_NEAR(s.winInterval.low, WilsonInterval95(2, 3).low, 1e-12);
  EXPECT_EQ(s.templates, (std::map<int, int>{{1, 1}, {2, 2}, {4, 1}}));
  EXPECT_EQ(s.lengths, (std::vector<double>{10, 20, 30}));  // the undecided one left out
  ASSERT_EQ(s.dots.size(), 3u);  // in the matches' order, with their seeds
  EXPECT_EQ(s.dots[1].seed, 3u);
  EXPECT_DOUBLE_EQ(s.dots[1].length, 10);
  EXPECT_DOUBLE_EQ(s.medianLength, 20);
  EXPECT_DOUBLE_EQ(s.p90Length, 30);
  EXPECT_DOUBLE_EQ(s.throws, 2.0);  // 4, 2 and 0; not the 6 of the cut-off match
  EXPECT_DOUBLE_EQ(s.dogTopSpeed, 7);
  EXPECT_DOUBLE_EQ(s.meanDogTopSpeed, 6);

  LevelSummary none = Summarize(1, {match(false, false, 0, 3, 4, 0, 1)});
  EXPECT_EQ(none.decided, 0);
  EXPECT_DOUBLE_EQ(none.winRate, 0.0);
  EXPECT_DOUBLE_EQ(none.undecidedShare, 1.0);
  EXPECT_DOUBLE_EQ(none.throws, 0.0);
}

}  // namespace
