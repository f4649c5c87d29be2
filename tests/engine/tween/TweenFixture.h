#pragma once
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/ExpectVec.h"

namespace engine::tweentest {

// A world with a tween manager, stepped at 60 frames per second: k frames are k/60 s.
class TweenFixture : public ::testing::Test {
 protected:
  Transform* MakeObject(const char* name = "o", const Vec3& at = {}) {
    GameObject* go = world.CreateObject(name);
    go->transform()->SetLocalPosition(at);
    return go->transform();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
  }
  int64_t frame() const { return world.time().frameCount; }

  World world;
  TweenManager tweens{world};
};

inline void ExpectVec3Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  hbtest::ExpectVecNear(a, b, eps);
}

}  // namespace engine::tweentest
