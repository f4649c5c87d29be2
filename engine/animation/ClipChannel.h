#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/animation/Pose.h"
#include "engine/math/Vec2.h"

namespace engine {

/// A procedural curve driving one axis of one joint over the normalized time u (0..1) of
/// its clip. Rotations are Euler degrees added to the rest pose (applied z, then x, then y);
/// moves are metres added to the joint's rest offset.
struct ClipChannel {
  enum class Target : uint8_t { Rotate, Move };
  enum class Shape : uint8_t { Sine, Keys };

  int joint = 0;
  Target target = Target::Rotate;
  int axis = 0;  ///< 0 x, 1 y, 2 z
  Shape shape = Shape::Sine;

  // Sine: bias + amplitude * sin(2 pi (cycles * u + phase)). Whole cycles loop seamlessly.
  float bias = 0.0f;
  float amplitude = 0.0f;
  float cycles = 1.0f;
  float phase = 0.0f;  ///< [Units: cycles]

  /// Keys: (u, value) with non-decreasing u, eased between neighbours and held past the ends.
  std::vector<Vec2> keys;

  float Evaluate(float u) const;
};

/// Writes the rest pose of `rig` moved by `channels` at normalized time `u` into `out`.
void SampleClip(std::span<const ClipChannel> channels, const Rig& rig, float u, Pose& out);

}  // namespace engine
