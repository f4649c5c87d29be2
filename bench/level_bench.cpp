// Loading levels: the level change between matches (the old level torn down, the next one
// built with its navigation mesh and set up), on every shipped template.
#include <benchmark/benchmark.h>

#include "tests/scenarios/ScenarioFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_NextGame(benchmark::State& state) {
  Scenario scenario(static_cast<int>(state.range(0)));
  if (!scenario.loaded()) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  scenario.Step(2);
  for (auto _ : state) {
    Game::ins()->NextGame();
    scenario.Step();  // the old level goes at the end of this frame
  }
  state.counters["objects"] = static_cast<double>(scenario.world().objectCount());
}
BENCHMARK(BM_NextGame)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
