#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;

// Endless loops, so the same number of tweens runs in every measured frame.
struct Scene {
  explicit Scene(bool mixed) {
    Transform* parent = world.CreateObject("parent")->transform();
    parent->SetLocalPosition({1, 2, 3});
    for (int i = 0; i < kTweens; ++i) {
      if (!mixed) {
        Transform* t = world.CreateObject("t")->transform();
        tweens.DOMove(t, {1.0f * i, 2, 3}, 0.5f + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
        continue;
      }
      GameObject* go = world.CreateObject("t", parent);
      Transform* t = go->transform();
      switch (i % 5) {
        case 0:
          tweens.DOLocalMove(t, {1, 2, 3}, 0.5f).SetLoops(-1, LoopType::Yoyo);
          break;
        case 1:
          tweens.DORotate(t, {0, 170.0f, 0}, 0.4f).SetLoops(-1).SetEase(Ease::SineOut);
          break;
        case 2:
          tweens.DOScale(t, 1.5f, 0.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::CircOut);
          break;
        case 3:
          tweens.DOFade(go->AddComponent<Image>(), 0.0f, 0.7f).SetLoops(-1, LoopType::Yoyo);
          break;
        case 4:  // a two-step sequence with a pause and a callback stands for one tween
          tweens.CreateSequence()
              .Append(tweens.DOLocalMoveX(t, 5, 0.2f))
              .AppendInterval(0.05f)
              .AppendCallback([] {})
              .Append(tweens.DOLocalMoveX(t, 0, 0.2f))
              .SetLoops(-1);
          break;
      }
    }
    for (int i = 0; i < 3; ++i) world.Step();  // past the start of every tween
  }
  World world;
  TweenManager tweens{world};
};

void Run(benchmark::State& state, bool mixed) {
  Scene scene(mixed);
  const long before = hbtest::AllocationCount();
  for (auto _ : state) scene.world.Step();
  state.counters["allocs/frame"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
  state.counters["running"] = static_cast<double>(scene.tweens.activeCount());
  state.SetItemsProcessed(state.iterations() * kTweens);
}

// 10,000 world moves of top-level objects, one frame.
void BM_Advance10kMoves(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_Advance10kMoves)->Unit(benchmark::kMicrosecond);

// 10,000 of every kind under a parent: local moves, rotations, scales, fades, sequences.
void BM_Advance10kMixed(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_Advance10kMixed)->Unit(benchmark::kMicrosecond);

}  // namespace
