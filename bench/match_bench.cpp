// One frame of a running match (every hook, physics steps, the dog's agent, animators,
// puppets), for the shipped level sizes and for large crowds.
#include <benchmark/benchmark.h>

#include "tests/scenarios/CrowdArena.h"
#include "tests/support/AllocationCounter.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
  CrowdArena arena(static_cast<int>(state.range(0)));
  if (!arena.ok()) {
    state.SkipWithError(arena.error().c_str());
    return;
  }
  arena.Step(240);  // past the start: everyone running, the first throws made
  long allocations = hbtest::AllocationCount();
  for (auto _ : state) arena.Step();
  state.counters["players"] = static_cast<double>(state.range(0));
  state.counters["left"] = static_cast<double>(arena.controller().playerList.size());
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(hbtest::AllocationCount() - allocations),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchFrame)
    ->Arg(8)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
