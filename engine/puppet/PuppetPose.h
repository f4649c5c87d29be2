#pragma once
#include <array>
#include <string_view>

#include "engine/math/Vec3.h"

namespace engine {

class Pose;

/// One joint of an animated pose as the puppet reads it.
struct PuppetJoint {
  std::string_view name;  ///< must outlive the pose (rig joint names are static)
  int parent = -1;        ///< an earlier index, or -1
  Vec3 position;          ///< relative to the animated object's transform [Units: m]
};

/// The animated placement the puppet's parts are pinned to: joint positions in the space of
/// the animated object, parents first. Fixed size, so copying never allocates.
struct PuppetPose {
  static constexpr int kMaxJoints = 16;

  std::array<PuppetJoint, kMaxJoints> joints{};
  int count = 0;

  /// Appends a joint; ignored when full.
  void Add(std::string_view name, int parent, const Vec3& position);
  int IndexOf(std::string_view name) const;
  /// Model-space joint positions of an animator's pose.
  static PuppetPose FromPose(const Pose& pose);
};

}  // namespace engine
