// Gathering a frame's draw list (no GL): every renderer, the figures limb by limb, shadows and
// the HUD, on the shipped levels with their match running.
#include <benchmark/benchmark.h>

#include "engine/render/DrawList.h"
#include "engine/render/SceneDrawing.h"
#include "tests/scenarios/ScenarioFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_CollectDrawList(benchmark::State& state) {
  Scenario scenario(static_cast<int>(state.range(0)));
  if (!scenario.loaded()) {
    state.SkipWithError("the main scene did not load");
    return;
  }
  scenario.pointer().Down(scenario.frame() + 2, {540, 800});
  scenario.Step(120);  // the match under way
  engine::SceneDrawing drawing;
  engine::DrawList list;
  drawing.Collect(scenario.world(), list);  // lists grow to the frame's size once
  const long allocations = hbtest::AllocationCount();
  for (auto _ : state) {
    drawing.Collect(scenario.world(), list);
    benchmark::DoNotOptimize(list);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(hbtest::AllocationCount() - allocations),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CollectDrawList)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
