#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine::test {

/// A 30 x 30 floor whose top is y = 0, and helpers to put things on it.
struct NavFixture : ::testing::Test {
  World world;
  NavigationWorld nav{world};

  BoxCollider* StaticBox(Vec3 center, Vec3 size, float yaw = 0.0f) {
    GameObject* go = world.CreateObject("box");
    go->transform()->SetPosition(center);
    go->transform()->SetEulerAngles({0, yaw, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->navigationStatic = true;
    return box;
  }
  void Floor() { StaticBox({0, -0.5f, 0}, {30, 1, 30}); }
  NavMeshAgent* Agent(Vec3 at, float speed = 5.0f) {
    GameObject* go = world.CreateObject("agent");
    go->transform()->SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = speed;
    a->acceleration = 40.0f;
    a->angularSpeed = 720.0f;
    return a;
  }
  NavMeshObstacle* Obstacle(Vec3 at, NavMeshObstacleShape shape, Vec3 size, float yaw = 0.0f) {
    // Stood on its object's origin like a body's obstacle: the shape's centre is raised.
    GameObject* go = world.CreateObject("obstacle");
    go->transform()->SetPosition(at - Vec3{0, size.y * 0.5f, 0});
    go->transform()->SetEulerAngles({0, yaw, 0});
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->center = {0, size.y * 0.5f, 0};
    o->shape = shape;
    o->size = size;
    o->radius = size.x * 0.5f;
    o->height = size.y;
    o->carving = true;
    return o;
  }
  /// Steps frames of 1/60 s until `done` holds or `limit` frames ran; calls `each` after
  /// every frame. Returns the frames run.
  int Run(int limit, const std::function<bool()>& done = {},
          const std::function<void()>& each = {}) {
    for (int i = 1; i <= limit; ++i) {
      world.Step(1.0f / 60.0f);
      if (each) each();
      if (done && done()) return i;
    }
    return limit;
  }
  static float PathLength(const std::vector<Vec3>& corners) {
    float len = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) len += Vec3::Distance(corners[i - 1], corners[i]);
    return len;
  }
  static float Flat(const Vec3& a, const Vec3& b) {
    return Vec3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
  }
};

}  // namespace engine::test
