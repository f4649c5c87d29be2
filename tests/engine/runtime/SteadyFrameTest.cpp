// A steady-state frame must not allocate: counts every allocation made while frames run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/animation/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/ScriptedPointerSource.h"
#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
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

namespace {

// Chases a point that circles the arena, flips the runner's animation now and then and shoves
// its puppet once in a while: the kind of work a match does every frame.
class Chaser : public engine::Component {
 public:
  engine::NavMeshAgent* agent = nullptr;
  engine::Animator* animator = nullptr;
  engine::PuppetMaster* puppet = nullptr;
  void Update() override {
    angle += world()->time().deltaTime;
    agent->SetDestination({6.0f * std::cos(angle), 0.0f, 6.0f * std::sin(angle)});
    if (++frames % 45 == 0) animator->SetTrigger(frames % 90 == 0 ? "run" : "idle");
    if (frames % 150 == 0) puppet->Bump("head", {0, 0, 40});
  }
  float angle = 0;
  int frames = 0;
};

// A solver-driven ball pushed round a circle and kicked up now and then, so it keeps moving
// and keeps landing on the floor.
class Roller : public engine::Component {
 public:
  engine::Rigidbody* body = nullptr;
  void FixedUpdate() override {
    ++steps;
    const float a = steps * 0.05f;
    const engine::Vec3 target{4.0f * std::cos(a), 0.5f, 4.0f * std::sin(a)};
    body->AddForce((target - transform()->position()) * 20.0f);
    if (steps % 40 == 0) body->AddForce({0, 4, 0}, engine::ForceMode::VelocityChange);
  }
  void OnCollisionEnter(const engine::Collision&) override { ++landings; }
  int steps = 0;
  int landings = 0;
};

// Counts the frames in which each server's output changed since the frame before.
class Watcher : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  engine::Transform* tweened = nullptr;
  engine::Transform* camera = nullptr;
  engine::PuppetMaster* puppet = nullptr;
  engine::Rigidbody* ball = nullptr;
  void LateUpdate() override {
    Note(animator->normalizedTime(), clip_, clipMoved);
    Note(tweened->position(), tween_, tweenMoved);
    Note(camera->position(), camera_, cameraMoved);
    Note(puppet->partPosition(puppet->partIndex("head")), head_, puppetMoved);
    Note(ball->position(), ball_, ballMoved);
    puppetDeviation = std::max(puppetDeviation, puppet->maxDeviation());
  }
  void Reset() {
    clipMoved = tweenMoved = cameraMoved = puppetMoved = ballMoved = 0;
    puppetDeviation = 0;
  }
  int clipMoved = 0, tweenMoved = 0, cameraMoved = 0, puppetMoved = 0, ballMoved = 0;
  float puppetDeviation = 0;  // largest distance of a part from its animated place

 private:
  template <typename T>
  static void Note(const T& now, T& last, int& moved) {
    if (now != last) ++moved;
    last = now;
  }
  float clip_ = -1;
  engine::Vec3 tween_, camera_, head_, ball_;
};

}  // namespace

TEST(SteadyFrame, AMatchLikeFrameWithEveryServerAllocatesNothing) {
  // The shipped animator controllers, wherever the test is started from.
  engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
  engine::Engine engine;
  engine::World& world = engine.world();
  engine::ScriptedPointerSource pointer;
  engine.SetPointerSource(&pointer);

  engine::GameObject* floor = world.CreateObject("floor");
  floor->transform()->SetLocalScale({30, 1, 30});
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->navigationStatic = true;
  ASSERT_TRUE(world.GetService<engine::NavigationWorld>()->Build(world));

  // The runner: a navigation agent, an animator on the humanoid rig and a puppet on top.
  engine::GameObject* runner = world.CreateObject("runner");
  auto* agent = runner->AddComponent<engine::NavMeshAgent>();
  auto* animator = runner->AddComponent<engine::Animator>();
  animator->controller = "Animator/Humanoid";
  auto* puppet = runner->AddComponent<engine::PuppetMaster>();
  runner->AddComponent<engine::BehaviourPuppet>();
  auto* chaser = runner->AddComponent<Chaser>();
  chaser->agent = agent;
  chaser->animator = animator;
  chaser->puppet = puppet;

  engine::GameObject* ball = world.CreateObject("ball");
  ball->transform()->SetPosition({4, 0.5f, 0});
  auto* ballBody = ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  auto* roller = ball->AddComponent<Roller>();
  roller->body = ballBody;

  engine::GameObject* spinner = world.CreateObject("spinner");
  world.GetService<engine::TweenManager>()
      ->DOMove(spinner->transform(), {5, 0, 0}, 0.7f)
      .SetLoops(-1);

  engine::GameObject* mainCamera = world.CreateObject("Main Camera");
  mainCamera->AddComponent<engine::Camera>();
  world.CreateObject("vcam")->AddComponent<engine::VirtualCamera>()->SetFollow(runner->transform());

  engine::GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* stickArea = world.CreateObject("stick", canvas->transform());
  auto* rect = stickArea->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  stickArea->AddComponent<engine::Image>();
  auto* stick = stickArea->AddComponent<engine::Joystick>();
  // The finger goes down at frame 5 and keeps dragging in a circle until the end.
  pointer.Down(5, {540, 600});
  for (int f = 6; f < 400; ++f) {
    pointer.Move(f, {540 + 150 * std::cos(f * 0.1f), 600 + 150 * std::sin(f * 0.1f)});
  }

  auto* watcher = world.CreateObject("watcher")->AddComponent<Watcher>();
  watcher->animator = animator;
  watcher->tweened = spinner->transform();
  watcher->camera = mainCamera->transform();
  watcher->puppet = puppet;
  watcher->ball = ballBody;
  for (int i = 0; i < 60; ++i) engine.Step();  // warm-up
  watcher->Reset();
  const int landings = roller->landings;

  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 300; ++i) engine.Step();
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);

  // Every server did its work in (nearly) every counted frame.
  EXPECT_GT(watcher->clipMoved, 290);
  EXPECT_GT(watcher->tweenMoved, 290);
  EXPECT_GT(watcher->cameraMoved, 290);
  EXPECT_GT(watcher->puppetMoved, 290);
  EXPECT_GT(watcher->puppetDeviation, 0.05f);  // simulated, not just carried by the animation
  EXPECT_GT(watcher->ballMoved, 240);          // in each frame with a physics step, five in six
  EXPECT_GE(roller->landings - landings, 3);   // the ball kept coming back down on the floor
  EXPECT_TRUE(stick->pressed());
  EXPECT_GT(agent->velocity().Length(), 0.1f);
}
