/*
 * Measures the time and the heap allocations of one animation tick for 50 figures, once with all
 * of them running and once with mixed states. Each benchmark builds a Crowd, which brings its
 * figures past their first transitions, and then ticks it once per iteration.
 */
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kAnimators = 50;

// A world of figures with its animation system. `system` is built from `world`, so it must stay
// declared after it: members are built in order and destroyed in reverse.
class Crowd {
 public:
  explicit Crowd(bool mixed) {
    // The final 0 leaves a value already in the environment as it is.
    setenv("HOTBONE_SOURCE_DIR", HOTBONE_SOURCE_DIR, 0);
    for (int i = 0; i < kAnimators; ++i) {
      // In the mixed crowd each fifth figure is a dog, 10 of the 50.
      bool dog = mixed && i % 5 == 0;
      auto* a = world.CreateObject("figure")->AddComponent<Animator>();
      a->controller = dog ? "Animator/Dog" : "Animator/Humanoid";
      // Offsets run from 0 up to 0.49, so the humanoids do not share one value.
      if (!dog) a->SetFloat("offset", 0.01f * i);
      static const char* kHumanoid[] = {"run", "idle", "throw", "win"};
      a->SetTrigger(dog ? "run" : (mixed ? kHumanoid[i % 4] : "run"));
    }
    // Past the first entries and cross-fades, into steady state.
    for (int i = 0; i < 60; ++i) system.Tick(world, Time::kHeadlessDelta);
  }
  World world;
  AnimationSystem system{world};
};

// Every figure running: the common frame of a match.
void BM_Advance50Running(benchmark::State& state) {
  Crowd crowd(false);
  // Read after the crowd is built, so its set-up allocations stay out of the count.
  long before = hbtest::AllocationCount();
  for (auto _ : state) crowd.system.Tick(crowd.world, Time::kHeadlessDelta);
  state.counters["allocs/frame"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
  state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_Advance50Running);

// Humanoids in run, idle, throw (with its events and return to idle) and win, plus dogs.
void BM_Advance50Mixed(benchmark::State& state) {
  Crowd crowd(true);
  long before = hbtest::AllocationCount();
  for (auto _ : state) crowd.system.Tick(crowd.world, Time::kHeadlessDelta);
  state.counters["allocs/frame"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
  // Counts figures rather than frames, so the reported rate is animators per second.
  state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_Advance50Mixed);

}  // namespace
