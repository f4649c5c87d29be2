#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/JsonText.h"

namespace {

// A designer file with many numbers beyond a double: each is read as null and only the first
// is reported, so the cost has to grow with the file, not with the file times the count.
void BM_ParseManyOverflowingNumbers(benchmark::State& state) {
  std::string text = "[";
  for (int64_t i = 0; i < state.range(0); ++i) text += i ? ",1e400" : "1e400";
  text += "]";
  for (auto _ : state) {
    engine::JsonText parsed = engine::JsonText::Parse(text);
    benchmark::DoNotOptimize(parsed.value);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseManyOverflowingNumbers)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

}  // namespace
