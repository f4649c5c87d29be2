// The game killed (SIGKILL) at random moments while it wins level after level: after every
// kill the saved file opens, and each saved value is the one before or after its last write.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "LiveGame.h"
#include "RunHotbone.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/trace/Log.h"

namespace {

constexpr const char* kLevel = "GAME_LEVELID";
constexpr const char* kGold = "GAME_GOLDNUM";
constexpr int kWins = 200;

using Values = std::map<std::string, int>;

// The game killed at random moments: the file must hold what the last save traced as done,
// or that and the one save under way, whole. Every save that raises the level carries the
// gold the win paid.
TEST(Saves, SurviveSigkillAtRandomMomentsOverTwoHundredWins) {
  ScratchDir dir("hb_save_kill");
  const std::string data = dir / "data";
  engine::Log::SetQuiet(true);
  std::mt19937 rng(20261224);
  Values saved = {{kLevel, 1}, {kGold, 0}};
  int runs = 0, cutShort = 0, wins = 0, levelSaves = 0;
  int level = 1;
  while (level < 1 + kWins) {
    ASSERT_LT(runs, 4000) << "too little progress: level " << level << " after " << runs;
    LiveGame game(data, static_cast<unsigned>(++runs));
    ASSERT_TRUE(game.started());
    // Half the kills land at a random time, half right after a random write was traced (the
    // moments the file is being written).
    const bool atWrite = rng() % 2 == 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(atWrite ? 20000 : rng() % 1500);
    int writesBeforeKill = 1 + static_cast<int>(rng() % 6);
    Values pending;  // traced since the last save that was traced as done
    std::string line;
    auto take = [&](const std::string& text) {
      const nlohmann::json r = nlohmann::json::parse(text, nullptr, false);
      if (!r.is_object()) return;
      const std::string kind = r.value("kind", "");
      if (kind == "result" && r.value("win", false)) ++wins;
      if (kind == "saved") {
        if (pending.count(kLevel) && pending[kLevel] > saved[kLevel]) {
          ++levelSaves;
          EXPECT_TRUE(pending.count(kGold))
              << "run " << runs << ": level " << pending[kLevel] << " saved without its gold";
        }
        for (const auto& [key, value] : pending) saved[key] = value;
        pending.clear();
        return;
      }
      if (kind != "pref") return;
      const std::string key = r.value("key", "");
      ASSERT_TRUE(saved.count(key)) << text;
      ASSERT_TRUE(r["value"].is_number_integer()) << text;
      pending[key] = r["value"].get<int>();
      if (atWrite) --writesBeforeKill;
    };
    while ((!atWrite || writesBeforeKill > 0) && game.ReadLine(line, deadline)) take(line);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game.Kill()) << "run " << runs << " ended before it was killed";
    // What it wrote before the signal landed is still in the pipe.
    while (game.ReadLine(line, Clock::now() + std::chrono::seconds(5))) take(line);
    ASSERT_FALSE(HasFatalFailure());

    engine::Log::ClearRecent();
    engine::SqlitePrefStore store(data);
    ASSERT_TRUE(store.durable()) << "run " << runs;
    ASSERT_TRUE(engine::Log::Recent().empty())
        << "run " << runs << ": " << engine::Log::Recent()[0];
    Values stored;
    for (const auto& [key, value] : saved) stored[key] = store.GetInt(key, key == kLevel ? 1 : 0);
    Values whole = saved;
    for (const auto& [key, value] : pending) whole[key] = value;
    ASSERT_TRUE(stored == saved || stored == whole)
        << "run " << runs << ": level " << stored[kLevel] << " gold " << stored[kGold]
        << "; saved level " << saved[kLevel] << " gold " << saved[kGold] << ", under way level "
        << whole[kLevel] << " gold " << whole[kGold];
    if (stored != whole) ++cutShort;
    ASSERT_GE(stored[kLevel], level) << "run " << runs << ": the saved level went down";
    saved = stored;
    level = stored[kLevel];
  }
  std::printf(
      "%d wins saved over %d killed runs (%d wins seen, %d level saves traced); %d kills "
      "cut a save short\n",
      level - 1, runs, wins, levelSaves, cutShort);
  EXPECT_GT(saved[kGold], 0);
  EXPECT_GT(levelSaves, 0);
}

}  // namespace
