// The effects' cost per frame: the particle pool's update with N live particles, and gathering
// them into a frame's UI list (projection through the camera, one quad each).
#include <benchmark/benchmark.h>

#include "engine/fx/EffectServer.h"
#include "engine/fx/ParticlePool.h"
#include "engine/render/DrawList.h"
#include "engine/render/EffectDrawing.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Dust that outlives the run, so the same number of particles is alive in every measured frame.
EmitterSettings Dust(int count) {
  EmitterSettings e;
  e.count = count;
  e.lifetime = 1e9f;
  e.lifetimeSpread = 0.0f;
  e.speed = 1.0f;
  e.gravity = 0.5f;
  e.drag = 0.5f;
  return e;
}

void BM_ParticleUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ParticlePool pool;
  pool.Emit(Dust(n), {0, 0, 0});
  const long before = hbtest::AllocationCount();
  for (auto _ : state) {
    pool.Update(1.0f / 60.0f, nullptr, 0);
    benchmark::DoNotOptimize(pool[0].position);
  }
  state.counters["allocs"] = static_cast<double>(hbtest::AllocationCount() - before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParticleUpdate)->Arg(64)->Arg(256)->Arg(1024);

// A burst the size of a catch's, emitted into a full pool.
void BM_ParticleEmit(benchmark::State& state) {
  ParticlePool pool;
  const EmitterSettings burst = Dust(28);
  for (auto _ : state) {
    pool.Emit(burst, {1, 0, 1});
    benchmark::DoNotOptimize(pool.size());
  }
  state.SetItemsProcessed(state.iterations() * 28);
}
BENCHMARK(BM_ParticleEmit);

void BM_ParticleDrawList(benchmark::State& state) {
  Log::SetQuiet(true);
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  EffectBank bank;
  std::string error;
  const std::string json = R"({"effects": [{"name": "dust", "emitters": [{"count": )" +
                           std::to_string(n / 4) +
                           R"(, "lifetime": 30, "lifetimeSpread": 0, "area": [5, 0, 5]}]}]})";
  if (!bank.Parse(json, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.effects().SetBank(bank);
  // Not stepped: the same particles are gathered in every measured frame.
  for (int i = 0; i < 4; ++i) engine.effects().PlayAt("dust", {0, 0, 0});
  DrawList list;
  list.Reserve(2048, 2048);
  list.hasCamera = true;
  list.width = 1080;
  list.height = 1920;
  list.view = Mat4::View({0, 30, -14}, Quat::Euler(62, 0, 0));
  list.projection = Mat4::Perspective(76, 1080.0f / 1920.0f, 0.3f, 1000);
  for (auto _ : state) {
    list.ui.clear();
    AddParticles(engine.effects(), ParticleSpace::World, list);
    benchmark::DoNotOptimize(list.ui.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ParticleDrawList)->Arg(256)->Arg(1024);

}  // namespace
