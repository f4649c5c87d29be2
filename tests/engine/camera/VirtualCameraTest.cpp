#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

class VirtualCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.Attach(world);
    GameObject* camObject = world.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    cam = camObject->AddComponent<Camera>();
    target = world.CreateObject("player")->transform();
    vcam = world.CreateObject("CM vcam1")->AddComponent<VirtualCamera>();
    vcam->followOffset = {0, 5, -10};
    vcam->transform()->SetPosition({0, 5, -10});
    vcam->transform()->SetEulerAngles({30, 0, 0});
  }
  void TearDown() override { system.Detach(world); }
  void Steps(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  Vec3 at() const { return vcam->transform()->position(); }

  World world;
  CameraSystem system;
  Camera* cam = nullptr;
  Transform* target = nullptr;
  VirtualCamera* vcam = nullptr;
};

TEST_F(VirtualCameraTest, RigidAxisSnapsWhileDampedAxesLagFrameRateIndependently) {
  vcam->xDamping = 0;
  vcam->yDamping = 2;
  vcam->zDamping = 1;
  vcam->SetFollow(target);
  target->SetPosition({4, 10, 20});  // a jump of (4, 10, 20)
  Steps(1);
  EXPECT_FLOAT_EQ(at().x, 4);
  EXPECT_GT(at().y, 5);
  EXPECT_LT(at().y, 6);
  EXPECT_GT(at().z, -10);
  EXPECT_LT(at().z, 0);

  // One second in: 99 % of the jump made up with 1 s of damping, 90 % with 2 s.
  Steps(59);
  EXPECT_NEAR(at().y, 5 + 10 * 0.9f, 1e-3f);
  EXPECT_NEAR(at().z, -10 + 20 * 0.99f, 1e-3f);
  const Vec3 at60fps = at();

  // The same second in ten uneven frames lands on the same point.
  vcam->transform()->SetPosition({0, 5, -10});  // moved from outside: the follow restarts
  const float frames[] = {0.05f, 0.2f, 0.1f, 0.15f, 0.05f, 0.1f, 0.1f, 0.05f, 0.1f, 0.1f};
  for (float dt : frames) world.Step(dt);
  EXPECT_NEAR(at().y, at60fps.y, 1e-3f);
  EXPECT_NEAR(at().z, at60fps.z, 1e-3f);

  // The main camera carries the live placement, rotation and lens.
  vcam->fieldOfView = 48;
  Steps(1);
  EXPECT_EQ(cam->transform()->position(), at());
  EXPECT_NEAR(Quat::Angle(cam->transform()->rotation(), Quat::Euler(30, 0, 0)), 0, 1e-3f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 48);
}

TEST_F(VirtualCameraTest, ConfinerClampsAtTheBoxFaces) {
  vcam->xDamping = vcam->yDamping = vcam->zDamping = 0;
  GameObject* bound = world.CreateObject("Bound");
  bound->transform()->SetPosition({0, 5, 0});
  auto* box = bound->AddComponent<BoxCollider>();
  box->size = {20, 10, 30};  // x -10..10, y 0..10, z -15..15
  vcam->confiner = box;
  vcam->SetFollow(target);

  struct Case {
    Vec3 target, camera;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 5, -10}},      // inside: untouched
      {{30, 0, 0}, {10, 5, -10}},    // past the +x face
      {{-30, 0, 0}, {-10, 5, -10}},  // past the -x face
      {{0, 20, -10}, {0, 10, -15}},  // above and behind: corner of two faces
      {{2, 0, 3}, {2, 5, -7}},       // back inside: follows again
  };
  for (const Case& c : cases) {
    target->SetPosition(c.target);
    Steps(1);
    EXPECT_EQ(at(), c.camera);
  }

  // Without a target the camera holds, still confined; clearing the box frees it.
  vcam->SetFollow(nullptr);
  vcam->transform()->SetPosition({50, 5, 0});
  Steps(1);
  EXPECT_EQ(at(), (Vec3{10, 5, 0}));
  vcam->confiner = nullptr;
  vcam->transform()->SetPosition({50, 5, 0});
  Steps(1);
  EXPECT_EQ(at(), (Vec3{50, 5, 0}));
}

TEST_F(VirtualCameraTest, ScreenEdgeConfinerKeepsTheViewsSidesInsideTheBox) {
  Screen square(1000, 1000);
  world.SetService<Screen>(&square);
  vcam->xDamping = vcam->yDamping = vcam->zDamping = 0;
  vcam->followOffset = {0, 10, 0};
  vcam->transform()->SetEulerAngles({90, 0, 0});  // straight down
  GameObject* bound = world.CreateObject("Bound");
  bound->transform()->SetPosition({0, 10, 0});
  auto* box = bound->AddComponent<BoxCollider>();
  box->size = {40, 20, 40};  // x -20..20, floor at 0
  vcam->confiner = box;
  vcam->SetFollow(target);
  struct Case {
    float fov;
    bool edges;
    float targetX, cameraX;
  };
  // 10 m up with a 90 degree square view: 10 m each side, so the middle stays within -10..10.
  const Case cases[] = {
      {90, true, 5, 5},        {90, true, 15, 10}, {90, true, -30, -10},
      {90, false, 15, 15},      // the plain confiner lets the view look past the side
      {120, true, 8, 2.6795f},  // 17.32 m each side
      {150, true, 8, 0},        // wider than the box: centred
  };
  for (const Case& c : cases) {
    vcam->fieldOfView = c.fov;
    vcam->confineScreenEdges = c.edges;
    target->SetPosition({c.targetX, 0, 0});
    Steps(1);
    EXPECT_NEAR(at().x, c.cameraX, 1e-3f) << c.fov << " " << c.targetX;
    EXPECT_NEAR(at().y, 10.0f, 1e-4f);
  }
  world.SetService<Screen>(nullptr);
}

TEST_F(VirtualCameraTest, WarpAndSnapSkipTheDamping) {
  vcam->xDamping = vcam->yDamping = vcam->zDamping = 1;
  vcam->SetFollow(target);
  Steps(1);
  EXPECT_EQ(at(), (Vec3{0, 5, -10}));

  target->SetPosition({100, 0, 0});
  vcam->OnTargetObjectWarped(target, {100, 0, 0});
  Steps(1);
  EXPECT_NEAR(at().x, 100, 1e-4f);

  target->SetPosition({100, 0, 50});
  vcam->Snap();
  Steps(1);
  EXPECT_NEAR(at().z, 40, 1e-4f);

  // At time scale 0 a damped camera stands still.
  world.time().timeScale = 0;
  target->SetPosition({0, 0, 0});
  Steps(3);
  EXPECT_NEAR(at().x, 100, 1e-4f);
}

TEST_F(VirtualCameraTest, HighestPriorityIsLive) {
  auto* other = world.CreateObject("close-up")->AddComponent<VirtualCamera>();
  other->transform()->SetPosition({7, 7, 7});
  other->priority = 5;
  Steps(1);
  EXPECT_EQ(cam->transform()->position(), (Vec3{0, 5, -10}));
  other->priority = 20;
  Steps(1);
  EXPECT_EQ(cam->transform()->position(), (Vec3{7, 7, 7}));
  other->gameObject()->SetActive(false);
  Steps(1);
  EXPECT_EQ(cam->transform()->position(), (Vec3{0, 5, -10}));
}

}  // namespace
}  // namespace engine
