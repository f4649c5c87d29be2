/*
 * Checks a perspective camera's projections against values worked out by hand, then how it takes
 * its screen size and how the main camera is chosen. Viewport points run from 0 to 1 across the
 * view with depth as z; screen points are the same scaled to pixels. With no Screen service in the
 * world, the camera works with a portrait 1080 x 1920 screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/input/Screen.h"
#include "engine/scene/World.h"
#include "tests/support/ExpectVec.h"

namespace engine {
namespace {

TEST(CameraTest, WorldToViewportMatchesHandComputedProjections) {
  World world;
  Camera* cam = world.CreateObject("Main Camera")->AddComponent<Camera>();
  cam->fieldOfView = 60;  // half height at distance d: d * tan 30 = 0.57735 d
  // Portrait 1080 x 1920: half width = half height * 0.5625.
  struct Case {
    const char* what;
    Vec3 position, euler, point, viewport;
  };
  // Height example, "right and up": 2 up at d = 10 is 0.5 + 0.5 * 2 / 5.7735 = 0.673205. For
  // "looking down", d = 20 doubles the half height to 11.547, so 5.7735 up is half of it: 0.5 +
  // 0.25 = 0.75.
  const Case cases[] = {
      {"centre", {0, 0, -10}, {}, {0, 0, 0}, {0.5f, 0.5f, 10}},
      // 1 right of centre at d = 10: 0.5 + 0.5 * 1 / (5.7735 * 0.5625)
      {"right and up", {0, 0, -10}, {}, {1, 2, 0}, {0.653960f, 0.673205f, 10}},
      {"left edge", {0, 0, -10}, {}, {-3.247595f, 0, 0}, {0, 0.5f, 10}},
      {"behind: negative depth", {0, 0, -10}, {}, {0, 0, -20}, {0.5f, 0.5f, -10}},
      // Facing +x, the camera's right is world -z.
      {"yawed 90", {0, 0, 0}, {0, 90, 0}, {10, 0, -1}, {0.653960f, 0.5f, 10}},
      // Pitched down 90 from above: forward is -y, up is +z.
      {"looking down", {0, 20, 0}, {90, 0, 0}, {0, 0, 5.7735f}, {0.5f, 0.75f, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cam->transform()->SetPosition(c.position);
    cam->transform()->SetEulerAngles(c.euler);
    Vec3 v = cam->WorldToViewportPoint(c.point);
    hbtest::ExpectVecNear(v, c.viewport);
    // The tolerance is wider because scaling to pixels multiplies the rounding error by up to
    // 1920.
    hbtest::ExpectVecNear(cam->WorldToScreenPoint(c.point),
                          {c.viewport.x * 1080, c.viewport.y * 1920, c.viewport.z}, 2e-2f);
    // Only points in front of the camera are taken back to the world.
    if (c.viewport.z > 0) hbtest::ExpectVecNear(cam->ViewportToWorldPoint(v), c.point, 1e-3f);
  }
}

TEST(CameraTest, AspectFollowsTheScreen) {
  World world;
  Camera* cam = world.CreateObject("cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 0, -10});
  Screen landscape(1920, 1080);
  world.SetService<Screen>(&landscape);
  EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
  // Wider view: the same point sits nearer the centre horizontally, not vertically.
  Vec3 v = cam->WorldToViewportPoint({1, 2, 0});
  // The half width is now 5.7735 * 16 / 9 = 10.264, so x is about 0.549 instead of 0.654.
  EXPECT_NEAR(v.x, 0.5f + 0.5f / (5.773503f * 16.0f / 9.0f), 1e-4f);
  EXPECT_NEAR(v.y, 0.673205f, 1e-4f);
  // An explicit size wins over the Screen service: the centre is at 50, where the 1920 wide screen
  // would give 960.
  cam->SetScreenSize(100, 100);
  EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}).x, 50);
  // `landscape` is destroyed before `world`, being declared later, so the world must let go of it
  // first.
  world.SetService<Screen>(nullptr);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
  World world;
  // Both runs use the same world, so each removes its cameras at once; the next one starts by
  // expecting no main camera.
  auto run = [&](bool withSystem) {
    SCOPED_TRACE(withSystem ? "registered with the system" : "found by search");
    CameraSystem system;
    if (withSystem) system.Attach(world);
    EXPECT_EQ(Camera::main(&world), nullptr);
    Camera* first = world.CreateObject("a")->AddComponent<Camera>();
    Camera* tagged = world.CreateObject("b")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(&world), first);
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(&world), tagged);
    // An inactive camera is passed over even though it carries the tag.
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(&world), first);
    world.DestroyImmediate(first->gameObject());
    world.DestroyImmediate(tagged->gameObject());
    if (withSystem) system.Detach(world);
  };
  run(true);
  run(false);
}

}  // namespace
}  // namespace engine
