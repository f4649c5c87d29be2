#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr int kWallLayer = 9;
constexpr int kCharLayer = 8;

// A match-sized arena: floor, walls and obstacles (40 static boxes), running characters on
// capsules with rotation and height locked, a dog, and a bone.
struct Arena {
  World world;
  PhysicsWorld physics{world};
  std::vector<Rigidbody*> runners;
  float t = 0.0f;

  explicit Arena(int characters) {
    GameObject* floor = world.CreateObject("floor");
    floor->SetLayer(kWallLayer);
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 39; ++i) {
      GameObject* wall = world.CreateObject("wall");
      wall->SetLayer(kWallLayer);
      float a = i * 0.161f;
      wall->transform()->SetPosition({std::cos(a) * 12.0f, 1.0f, std::sin(a) * 12.0f});
      wall->transform()->SetEulerAngles({0, i * 9.0f, 0});
      wall->AddComponent<BoxCollider>()->size = {1.5f, 2, 0.4f};
    }
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(characters))));
    float spacing = characters > 16 ? 1.6f : 3.0f;
    for (int i = 0; i < characters; ++i) {
      GameObject* go = world.CreateObject("unit");
      go->SetLayer(kCharLayer);
      go->transform()->SetPosition(
          {(i % side - side * 0.5f) * spacing, 0.01f, (i / side - side * 0.5f) * spacing});
      auto* rb = go->AddComponent<Rigidbody>();
      rb->constraints = 116;
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->center = {0, 1, 0};
      cap->radius = 0.35f;
      runners.push_back(rb);
    }
    GameObject* dog = world.CreateObject("dog");
    dog->SetLayer(kCharLayer);
    dog->transform()->SetPosition({0, 0.01f, -6});
    auto* dogBody = dog->AddComponent<Rigidbody>();
    dogBody->constraints = 116;
    auto* dogBox = dog->AddComponent<BoxCollider>();
    dogBox->center = {0, 0.4f, 0};
    dogBox->size = {0.4f, 0.6f, 1.0f};
    runners.push_back(dogBody);
    GameObject* bone = world.CreateObject("bone");
    bone->transform()->SetPosition({0, 1.5f, 2});
    auto* boneBody = bone->AddComponent<Rigidbody>();
    boneBody->useGravity = false;
    auto* boneBall = bone->AddComponent<SphereCollider>();
    boneBall->radius = 0.25f;
    boneBall->isTrigger = true;
    boneBody->SetVelocity({3, 0, 0});
    for (int i = 0; i < 5; ++i) Step();
  }

  void Step() {
    // Runners steer every step, as the game's movement does.
    t += 0.02f;
    for (size_t i = 0; i < runners.size(); ++i) {
      float a = t * 0.7f + static_cast<float>(i);
      runners[i]->SetVelocity({std::sin(a) * 4.0f, 0, std::cos(a) * 4.0f});
    }
    physics.Tick(world, 0.02f);
  }
};

// Allocations per step, Bullet's included (the counter sees malloc as well as new).
void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/step"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
}

void BM_MatchStep(benchmark::State& state) {
  Arena arena(8);
  const long before = hbtest::AllocationCount();
  for (auto _ : state) arena.Step();
  ReportAllocations(state, before);
  state.counters["bodies"] = arena.physics.stats().bodies;
  state.counters["colliders"] = arena.physics.stats().colliders;
}
BENCHMARK(BM_MatchStep)->Unit(benchmark::kMicrosecond);

void BM_StepScaling(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)));
  const long before = hbtest::AllocationCount();
  for (auto _ : state) arena.Step();
  ReportAllocations(state, before);
  state.counters["pairs"] = arena.physics.stats().touchingPairs;
}
BENCHMARK(BM_StepScaling)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Raycast3Units(benchmark::State& state) {
  Arena arena(8);
  RaycastHit hit;
  int hits = 0;
  float a = 0.0f;
  long allocs = hbtest::AllocationCount();
  for (auto _ : state) {
    a += 0.37f;
    Vec3 dir{std::sin(a), 0, std::cos(a)};
    hits += arena.physics.Raycast({std::sin(a) * 10.0f, 1, std::cos(a) * 10.0f}, dir, 3.0f,
                                  1u << kWallLayer, hit);
    benchmark::DoNotOptimize(hit);
  }
  allocs = hbtest::AllocationCount() - allocs;
  auto rays = static_cast<double>(state.iterations());
  state.counters["hitRate"] = static_cast<double>(hits) / rays;
  state.counters["allocsPerRay"] = static_cast<double>(allocs) / rays;
}
BENCHMARK(BM_Raycast3Units);

}  // namespace
