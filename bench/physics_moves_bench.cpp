// The physics step when the characters move as the game moves them: by writing their
// transforms every step, each write swept against the arena's walls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// A walled arena (a ring of 40 boxes around a floor) with characters running across it at
// 8 m/s, turning a little every step, so they keep meeting the walls and each other. They
// move by transform writes, or (for comparison) by setting their velocity.
struct WrittenArena {
  World world;
  PhysicsWorld physics{world};
  std::vector<Transform*> runners;
  std::vector<Rigidbody*> bodies;
  bool written;
  float t = 0.0f;

  WrittenArena(int characters, bool writes) : written(writes) {
    GameObject* floor = world.CreateObject("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 40; ++i) {
      GameObject* wall = world.CreateObject("wall");
      float a = i * 0.157f;
      wall->transform()->SetPosition({std::cos(a) * 10.0f, 1.0f, std::sin(a) * 10.0f});
      wall->transform()->SetEulerAngles({0, 90.0f - i * 9.0f, 0});
      wall->AddComponent<BoxCollider>()->size = {1.7f, 2, 0.4f};
    }
    for (int i = 0; i < characters; ++i) {
      GameObject* go = world.CreateObject("unit");
      float a = i * 2.4f;
      go->transform()->SetPosition({std::cos(a) * 5.0f, 0.01f, std::sin(a) * 5.0f});
      auto* rb = go->AddComponent<Rigidbody>();
      rb->constraints = 116;
      bodies.push_back(rb);
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->center = {0, 1, 0};
      cap->radius = 0.35f;
      runners.push_back(go->transform());
    }
    for (int i = 0; i < 10; ++i) Step();
  }

  void Step() {
    t += 0.02f;
    for (size_t i = 0; i < runners.size(); ++i) {
      float a = t * 0.7f + static_cast<float>(i);
      Vec3 v{std::sin(a) * 8.0f, 0, std::cos(a) * 8.0f};
      if (written)
        runners[i]->SetPosition(runners[i]->position() + v * 0.02f);
      else
        bodies[i]->SetVelocity(v);
    }
    physics.Tick(world, 0.02f);
  }
};

void Run(benchmark::State& state, bool written) {
  WrittenArena arena(static_cast<int>(state.range(0)), written);
  long allocs = hbtest::AllocationCount();
  for (auto _ : state) arena.Step();
  allocs = hbtest::AllocationCount() - allocs;
  state.counters["allocsPerStep"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["pairs"] = arena.physics.stats().touchingPairs;
}

void BM_WrittenMatchStep(benchmark::State& state) { Run(state, true); }
void BM_VelocityMatchStep(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_WrittenMatchStep)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VelocityMatchStep)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
