#pragma once
#include <string>

#include "engine/math/Vec3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

/// A bare world at 60 frames per second with delayed actions, stepped one fixed frame at a
/// time. Frame 1 is the frame in which new components start.
struct EffectsFixture {
  engine::World world;
  engine::RoutineScheduler scheduler{world};

  EffectsFixture() { world.time().targetFrameRate = 60; }

  engine::GameObject* Make(const std::string& name, const engine::Vec3& position = {},
                           engine::GameObject* parent = nullptr) {
    engine::GameObject* go = world.CreateObject(name, parent ? parent->transform() : nullptr);
    go->transform()->SetLocalPosition(position);
    return go;
  }

  /// An object drawn with the material at `path`.
  engine::GameObject* MakeDrawn(const std::string& name, const std::string& path) {
    engine::GameObject* go = Make(name);
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(path);
    return go;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
};
