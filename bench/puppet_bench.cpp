#include <benchmark/benchmark.h>

#include "engine/animation/Pose.h"
#include "engine/animation/Rig.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/scene/World.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Eight humanoid puppets on the rest pose, one of them knocked down now and then: the
// per-frame puppet cost of a match.
void BM_EightPuppetsFrame(benchmark::State& state) {
  World world;
  PuppetSystem system(world);
  PuppetPose pose = PuppetPose::FromPose(Pose(HumanoidRig()));
  std::vector<PuppetMaster*> puppets;
  for (int i = 0; i < 8; ++i) {
    GameObject* go = world.CreateObject("unit");
    go->transform()->SetPosition({i * 2.0f, 0, 0});
    auto* p = go->AddComponent<PuppetMaster>();
    go->AddComponent<BehaviourPuppet>()->knockOutDistance = 0.5f;
    puppets.push_back(p);
  }
  int frame = 0;
  const long before = hbtest::AllocationCount();
  for (auto _ : state) {
    for (PuppetMaster* p : puppets) p->SetAnimatedPose(pose);
    if (++frame % 120 == 0) puppets[frame / 120 % 8]->Bump("spine", {0, 0, 150});
    system.Tick(world, 1.0f / 60.0f);
  }
  state.counters["allocs/frame"] =
      static_cast<double>(hbtest::AllocationCount() - before) / state.iterations();
}
BENCHMARK(BM_EightPuppetsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
