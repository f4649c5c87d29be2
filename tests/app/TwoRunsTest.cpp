// Two runs in one process share nothing: each, on a thread of its own or taking turns with
// another on one thread, writes the trace a `hotbone sim` process of its own writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunHotbone.h"
#include "app/Session.h"
#include "app/SimOptions.h"
#include "engine/input/ScriptedPointerSource.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/VornUser.h"

namespace {

struct Case {
  int level;
  int seed;
};

// The trace of a `sim` process, one record a line.
std::vector<std::string> ProcessTrace(const Case& c, const ScratchDir& dir, int frames) {
  std::string file = dir / ("l" + std::to_string(c.level) + "s" + std::to_string(c.seed));
  RunResult r = RunHotbone("sim --autoplay --level " + std::to_string(c.level) + " --seed " +
                           std::to_string(c.seed) + " --frames " + std::to_string(frames) +
                           " --trace " + file);
  EXPECT_EQ(r.code, 0) << r.output;
  std::vector<std::string> lines;
  std::istringstream in(Slurp(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

SimOptions Sim(const Case& c, int frames) {
  SimOptions o;
  o.mode = SimOptions::Mode::Sim;
  o.autoplay = true;
  o.level = c.level;
  o.seed = static_cast<uint64_t>(c.seed);
  o.frames = frames;
  o.framesGiven = true;
  o.keepTrace = true;
  return o;
}

// Differing levels and seeds, so that a run reading another's random source, store, bus or
// singletons would show it.
constexpr Case kCases[] = {{1, 3}, {4, 11}, {2, 7}};
constexpr int kFrames = 2400;

TEST(TwoRuns, RunsOnThreadsWriteTheTracesOfProcessesOfTheirOwn) {
  ScratchDir dir("hb_two_runs");
  std::vector<std::vector<std::string>> alone;
  for (const Case& c : kCases) alone.push_back(ProcessTrace(c, dir, kFrames));

  std::vector<std::vector<std::string>> together(std::size(kCases));
  std::vector<int> codes(std::size(kCases), -1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    threads.emplace_back([&, i] {
      Session s(Sim(kCases[i], kFrames));
      codes[i] = s.Run();
      together[i] = s.traceLines();
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE("level " + std::to_string(kCases[i].level));
    EXPECT_EQ(codes[i], 0);
    ASSERT_GT(alone[i].size(), 50u);  // a match's worth, not an empty start
    EXPECT_EQ(together[i], alone[i]);
  }
}

// Two engines of two runs stepped in turn on one thread: each call binds its own run.
TEST(TwoRuns, EnginesTakingTurnsOnOneThreadStepIndependently) {
  RegisterGameTypes();
  auto play = [](bool interleaved) {
    struct One {
      engine::RunContext run;
      std::unique_ptr<engine::Engine> engine;
      std::unique_ptr<Autoplay> autoplay;
    };
    std::vector<std::unique_ptr<One>> runs;
    for (const Case& c : {kCases[0], kCases[1]}) {
      auto one = std::make_unique<One>();
      auto store = std::make_unique<engine::MemoryPrefStore>();
      store->SetInt(VornUser::LevelKeyOf(), c.level);
      one->run.SetPrefs(std::move(store));
      one->run.trace().Capture();
      engine::EngineConfig config;
      config.seed = static_cast<uint64_t>(c.seed);
      config.run = &one->run;
      one->engine = std::make_unique<engine::Engine>(config);
      one->autoplay = std::make_unique<Autoplay>(one->engine->world(), config.seed);
      one->engine->SetPointerSource(one->autoplay.get());
      EXPECT_TRUE(one->engine->LoadScene("Scenes/Main"));
      runs.push_back(std::move(one));
    }
    if (interleaved) {
      for (int f = 0; f < 1200; ++f) {
        for (auto& one : runs) one->engine->Step();
      }
    } else {
      for (auto& one : runs) {
        for (int f = 0; f < 1200; ++f) one->engine->Step();
      }
    }
    std::vector<std::vector<std::string>> traces;
    for (auto& one : runs) traces.push_back(one->run.trace().captured());
    return traces;
  };
  const auto apart = play(false);
  const auto turns = play(true);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_GT(apart[0].size(), 20u);
  EXPECT_NE(apart[0], apart[1]);
  EXPECT_EQ(turns, apart);
}

}  // namespace
