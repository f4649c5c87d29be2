// One frame of the camera rig: the live virtual camera follows a running player with damping,
// is held inside the level's bounds, and places the main camera.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

void BM_VirtualCameraFollowDampConfine(benchmark::State& state) {
  World world;
  CameraSystem system;
  system.Attach(world);
  GameObject* camObject = world.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->AddComponent<Camera>();
  Transform* player = world.CreateObject("player")->transform();
  auto* box = world.CreateObject("Bound")->AddComponent<BoxCollider>();
  box->size = {30, 40, 30};
  auto* vcam = world.CreateObject("CM vcam1")->AddComponent<VirtualCamera>();
  vcam->followOffset = {0, 18, -14};
  vcam->xDamping = 1;
  vcam->yDamping = 0;
  vcam->zDamping = 1;
  vcam->confiner = box;
  vcam->SetFollow(player);

  const float dt = 1.0f / 60.0f;
  float t = 0;
  for (auto _ : state) {
    t += dt;
    // Runs a circle that leaves the bounds on one side.
    player->SetPosition({20.0f * std::sin(t), 0, 12.0f * std::cos(t)});
    system.Tick(world, dt);
  }
  benchmark::DoNotOptimize(camObject->transform()->position());
  system.Detach(world);
}
BENCHMARK(BM_VirtualCameraFollowDampConfine);

void BM_WorldToViewportPoint(benchmark::State& state) {
  World world;
  Camera* cam = world.CreateObject("cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 18, -14});
  cam->transform()->SetEulerAngles({50, 0, 0});
  Vec3 p{3, 0, 4};
  for (auto _ : state) {
    p.x += 1e-4f;
    benchmark::DoNotOptimize(cam->WorldToViewportPoint(p));
  }
}
BENCHMARK(BM_WorldToViewportPoint);

}  // namespace
