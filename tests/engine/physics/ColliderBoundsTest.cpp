#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

namespace {

// World-space bounds follow the object's placement, rotation and (inherited) scale.
TEST(ColliderBounds, BoxFollowsParentScaleRotationAndCenter) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->transform()->SetLocalScale({2, 1, 1});
  GameObject* wall = world.CreateObject("wall", parent->transform());
  wall->transform()->SetLocalPosition({1, 0, 0});  // world x = 2 because of the parent scale
  auto* box = wall->AddComponent<BoxCollider>();
  box->size = {1, 2, 4};
  box->center = {0, 1, 0};
  Bounds b = box->bounds();
  hbtest::ExpectVecNear(b.center, {2, 1, 0});
  hbtest::ExpectVecNear(b.size(), {2, 2, 4});

  // A quarter turn about y swaps the x and z extents of the (unrotated) parent-scaled box.
  parent->transform()->SetLocalScale({1, 1, 1});
  wall->transform()->SetLocalEulerAngles({0, 90, 0});
  b = box->bounds();
  hbtest::ExpectVecNear(b.size(), {4, 2, 1});
  // 45 degrees: a unit square grows to its diagonal.
  box->size = {1, 1, 1};
  box->center = {};
  wall->transform()->SetLocalEulerAngles({0, 45, 0});
  hbtest::ExpectVecNear(box->bounds().size(), {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
}

TEST(ColliderBounds, SphereAndCapsuleScale) {
  World world;
  GameObject* go = world.CreateObject("o");
  go->transform()->SetPosition({0, 3, 0});
  go->transform()->SetLocalScale({1, 3, 2});
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->radius = 0.5f;
  hbtest::ExpectVecNear(sphere->bounds().size(), {3, 3, 3});  // largest axis scales the radius

  struct Case {
    int direction;
    Vec3 size;
  } cases[] = {
      // radius 0.5 scaled by the largest cross axis, height 2 by the capsule's own axis
      {0, {3, 3, 3}},  // along x: height 2 * 1 < diameter 2 * 1.5, so a ball
      {1, {2, 6, 2}},  // along y: height 2 * 3, radius 0.5 * 2
      {2, {3, 3, 4}},  // along z: height 2 * 2, radius 0.5 * 3
  };
  for (const Case& c : cases) {
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->direction = c.direction;
    SCOPED_TRACE(c.direction);
    hbtest::ExpectVecNear(cap->bounds().size(), c.size);
    hbtest::ExpectVecNear(cap->bounds().center, {0, 3, 0});
  }
  // A capsule shorter than its diameter is a sphere.
  go->transform()->SetLocalScale({1, 1, 1});
  auto* stub = go->AddComponent<CapsuleCollider>();
  stub->radius = 1.0f;
  stub->height = 0.5f;
  hbtest::ExpectVecNear(stub->bounds().size(), {2, 2, 2});
}

}  // namespace
