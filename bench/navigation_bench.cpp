#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// A 60 x 60 arena: floor, four walls and 20 crates on a jittered grid.
struct Arena {
  World world;
  NavigationWorld nav{world};

  Arena() {
    Box({0, -0.5f, 0}, {60, 1, 60});
    Box({0, 1, 30.5f}, {62, 2, 1});
    Box({0, 1, -30.5f}, {62, 2, 1});
    Box({30.5f, 1, 0}, {1, 2, 62});
    Box({-30.5f, 1, 0}, {1, 2, 62});
    for (int i = 0; i < 20; ++i) {
      float x = -20.0f + 10.0f * static_cast<float>(i % 5) + static_cast<float>(i % 3);
      float z = -18.0f + 12.0f * static_cast<float>(i / 5) - static_cast<float>(i % 2);
      Box({x, 1, z}, {2.0f + static_cast<float>(i % 3), 2, 2}, 15.0f * static_cast<float>(i));
    }
  }
  void Box(Vec3 at, Vec3 size, float yaw = 0.0f) {
    GameObject* go = world.CreateObject("box");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0, yaw, 0});
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->navigationStatic = true;
  }
  NavMeshObstacle* Post(Vec3 at, bool carving) {
    GameObject* go = world.CreateObject("post");
    go->transform()->SetPosition(at);
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->radius = 0.5f;
    o->height = 2.0f;
    o->center = {0, 1, 0};
    o->carving = carving;
    return o;
  }
  NavMeshAgent* Dog(Vec3 at) {
    GameObject* go = world.CreateObject("dog");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = 3.5f;
    a->acceleration = 8.0f;
    a->angularSpeed = 120.0f;
    return a;
  }
};

void Report(benchmark::State& state, long allocsBefore) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(hbtest::AllocationCount() - allocsBefore) /
                         static_cast<double>(state.iterations()));
}

// The level load: voxelise the arena and build every tile.
void BM_BuildArena60x60With20Crates(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) benchmark::DoNotOptimize(arena.nav.Build(arena.world));
  state.counters["tiles"] = arena.nav.stats().tiles;
  state.counters["polys"] = arena.nav.stats().polygons;
}
BENCHMARK(BM_BuildArena60x60With20Crates)->Unit(benchmark::kMillisecond);

// A player's obstacle switched on or off (the quarry changing), re-cut within the tick.
void BM_SwitchOneObstacle(benchmark::State& state) {
  Arena arena;
  std::vector<NavMeshObstacle*> posts;
  for (int i = 0; i < 6; ++i) {
    posts.push_back(arena.Post({-12.0f + 5.0f * static_cast<float>(i), 0, 3.0f}, true));
  }
  arena.nav.Build(arena.world);
  NavMeshAgent* dog = arena.Dog({0, 0, -25});
  dog->SetDestination({0, 0, 25});
  arena.nav.Tick(arena.world, kDt);
  bool on = true;
  int rebuilt = 0;
  for (auto _ : state) {
    on = !on;
    posts[2]->SetEnabled(on);
    arena.nav.Tick(arena.world, kDt);
    rebuilt += arena.nav.stats().tilesRebuilt;
  }
  state.counters["tiles/switch"] = static_cast<double>(rebuilt) / state.iterations();
}
BENCHMARK(BM_SwitchOneObstacle)->Unit(benchmark::kMicrosecond);

// A runner on a 20 m circle, faster than the dog, which re-targets every frame.
struct Chase {
  Arena arena;
  NavMeshAgent* dog;
  float angle = 0.0f;
  explicit Chase(int movingPlayers) {
    arena.nav.Build(arena.world);
    dog = arena.Dog({0, 0, 0});
    for (int i = 0; i < movingPlayers; ++i) {
      players.push_back(arena.Post({0, 0, 0}, true));  // carve only at rest: they run
    }
    for (int i = 0; i < 120; ++i) Frame();
  }
  void Frame() {
    angle += 0.25f * kDt;  // 5 m/s
    dog->SetDestination({20.0f * std::cos(angle), 0, 20.0f * std::sin(angle)});
    for (size_t i = 0; i < players.size(); ++i) {
      // Players run round the dog a few metres off.
      float a = -2.0f * angle + static_cast<float>(i);
      Vec3 at = dog->transform()->position() + Vec3{3.0f * std::cos(a), 0, 3.0f * std::sin(a)};
      players[i]->transform()->SetPosition(at);
    }
    arena.nav.Tick(arena.world, kDt);
  }
  std::vector<NavMeshObstacle*> players;
};

void BM_AgentChasingMovingDestination(benchmark::State& state) {
  Chase chase(0);
  long before = hbtest::AllocationCount();
  for (auto _ : state) chase.Frame();
  Report(state, before);
  state.counters["searches"] = chase.arena.nav.stats().fullReplans;
}
BENCHMARK(BM_AgentChasingMovingDestination)->Unit(benchmark::kMicrosecond);

// The same among five running players, steered around as they never rest long enough to cut.
void BM_AgentChasingAmongRunningPlayers(benchmark::State& state) {
  Chase chase(5);
  long before = hbtest::AllocationCount();
  for (auto _ : state) chase.Frame();
  Report(state, before);
}
BENCHMARK(BM_AgentChasingAmongRunningPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
