#pragma once
#include <gtest/gtest.h>

#include "engine/math/Vec3.h"

namespace hbtest {

/// Each component of `a` within `eps` of `b`.
inline void ExpectVecNear(const engine::Vec3& a, const engine::Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace hbtest
