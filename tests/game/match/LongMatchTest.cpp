// A match still undecided after five minutes of game time is told of once, with the level and
// the seed that replay it.
#include <gtest/gtest.h>

#include <string>

#include "MatchFixture.h"
#include "engine/random/Random.h"
#include "engine/run/RunContext.h"

namespace {

int Said(const std::string& fragment) {
  int n = 0;
  for (const auto& line : engine::Log::Recent()) n += line.find(fragment) != std::string::npos;
  return n;
}

TEST(LongMatch, AnUndecidedMatchPastFiveMinutesIsToldOfOnce) {
  const std::string warning = "still undecided after 5 minutes of game time";
  struct Case {
    bool started;
    bool decided;
    int said;
  } cases[] = {
      {true, false, 1},   // running: said once, however long it goes on
      {false, false, 0},  // waiting for the first touch is not a match running
      {true, true, 0},    // decided and showing its panel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "started " << c.started << " decided " << c.decided);
    MatchFixture match;
    match.AddPlayer("Me", {0, 0, 0}, 0, true);
    match.AddPlayer("AI", {3, 0, 0});
    engine::RunContext::Current().random().Seed(77);
    match.world().Step();  // the controller's first frame, which begins it waiting
    match.controller().isStart = c.started;
    match.controller().isEnd = c.decided;
    engine::Log::ClearRecent();
    const int fiveMinutes = static_cast<int>(GameController::kLongMatch * 60);
    for (int i = 0; i < fiveMinutes - 60; ++i) match.world().Step();
    EXPECT_EQ(Said(warning), 0) << "a second before five minutes";
    for (int i = 0; i < 60 * 60; ++i) match.world().Step();
    EXPECT_EQ(Said(warning), c.said);
    if (c.said) EXPECT_EQ(Said("the match on level 1 (Level/Level_1, seed 77)"), 1);
  }
}

}  // namespace
