// A steady-state frame must not allocate: counts every allocation made while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/ScriptedPointerSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Engine.h"
#include "tests/support/AllocationCounter.h"

namespace {

class Busy : public engine::Component {
 public:
  void FixedUpdate() override { transform()->Translate({0.01f, 0, 0}); }
  void Update() override { transform()->Rotate({0, 1, 0}); }
  void LateUpdate() override { ++frames; }
  int frames = 0;
};

}  // namespace

TEST(SteadyFrame, RunningFramesAllocateNothing) {
  engine::Engine engine;
  engine::ScriptedPointerSource pointer;
  engine.SetPointerSource(&pointer);
  engine::World& world = engine.world();
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* go = world.CreateObject("busy");
    go->AddComponent<Busy>();
  }
  // A floor with bodies running on it keeps the physics stepping and touching.
  engine::GameObject* floor = world.CreateObject("floor");
  floor->transform()->SetLocalScale({40, 1, 40});
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>();
  for (int i = 0; i < 8; ++i) {
    engine::GameObject* body = world.CreateObject("runner");
    body->transform()->SetPosition({i * 2.0f - 8.0f, 1.0f, 0});
    body->AddComponent<engine::Rigidbody>()->constraints = 116;
    body->AddComponent<engine::CapsuleCollider>();
    body->AddComponent<Busy>();
  }
  // A repeating routine keeps the scheduler busy every frame.
  auto* owner = world.roots().front()->GetComponent<Busy>();
  world.GetService<engine::RoutineScheduler>()->Start(owner, [](float) { return false; });
  for (int i = 0; i < 10; ++i) engine.Step();  // warm-up: starts, first buffers

  long before = hbtest::AllocationCount();
  world.CreateObject("probe");  // the counter does see allocations
  ASSERT_GT(hbtest::AllocationCount(), before);
  engine.Step();

  before = hbtest::AllocationCount();
  for (int i = 0; i < 300; ++i) engine.Step();
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_EQ(owner->frames, 311);
}
