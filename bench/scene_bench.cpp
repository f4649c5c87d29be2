// Frame dispatch and template instantiation costs of the scene layer.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/World.h"

namespace {

class Empty : public engine::Component {
 public:
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
};

class Tagged : public engine::Component {
 public:
  int hp = 0;
  float speed = 0;
};

// One frame of 0.02 s runs exactly one physics step, so each component gets three hooks.
void BM_EmptyHookDispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  for (int i = 0; i < count / 10; ++i) {
    // append, not operator+: GCC 12 reports a false overlap in the latter at -O3.
    engine::GameObject* go = world.CreateObject(std::string("o").append(std::to_string(i)));
    for (int k = 0; k < 10; ++k) go->AddComponent<Empty>();
  }
  world.Step(0.02f);  // starts
  for (auto _ : state) world.Step(0.02f);
  state.SetItemsProcessed(state.iterations() * count * 3);
  state.counters["ns_per_component_hook"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count * 3,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_EmptyHookDispatch)->Arg(10000);

std::string TemplateOf(int objects) {
  std::string children;
  for (int i = 1; i < objects; ++i) {
    if (i > 1) children += ",";
    children += R"({"name":"n)" + std::to_string(i) +
                R"(","position":[1,2,3],"components":[{"type":"BenchTagged","hp":3,"speed":1.5}]})";
  }
  return R"({"name":"root","children":[)" + children + "]}";
}

void BM_Instantiate200(benchmark::State& state) {
  engine::TypeRegistry::Global()
      .Register<Tagged>("BenchTagged")
      .Field("hp", &Tagged::hp)
      .Field("speed", &Tagged::speed);
  std::string error;
  auto prefab = engine::Prefab::Parse(TemplateOf(200), "bench.json", &error);
  if (!prefab) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::World world;
  int built = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefab->Instantiate(world));
    if (++built == 50) {
      state.PauseTiming();
      while (!world.roots().empty()) world.DestroyImmediate(world.roots().back());
      built = 0;
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(prefab->objectCount());
}
BENCHMARK(BM_Instantiate200)->Unit(benchmark::kMicrosecond);

}  // namespace
