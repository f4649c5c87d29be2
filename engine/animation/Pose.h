#pragma once
#include <array>
#include <string_view>

#include "engine/animation/Rig.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

/// One joint of a pose: local rotation and offset from its parent. [Units: m]
struct PoseJoint {
  std::string_view name;
  int parent = -1;
  Vec3 offset;
  Quat rotation;
};

/// The placement of every joint of a rig at one moment, local to each parent; the root is
/// local to the animated object's transform. Fixed size, so copying never allocates.
class Pose {
 public:
  Pose() = default;
  explicit Pose(const Rig& rig) { Reset(rig); }

  /// Back to the rig's rest pose.
  void Reset(const Rig& rig);

  const Rig* rig() const { return rig_; }
  int size() const { return count_; }
  const PoseJoint& operator[](int i) const { return joints_[i]; }
  PoseJoint& operator[](int i) { return joints_[i]; }
  /// The joint with this name, or none.
  const PoseJoint* Find(std::string_view name) const;

  /// Placement of a joint relative to the animated object's transform.
  void ModelSpace(int index, Vec3& position, Quat& rotation) const;
  /// The position part of ModelSpace alone, rounded exactly as ModelSpace rounds it.
  Vec3 ModelPosition(int index) const;

  /// Moves this pose towards `target` (same rig) by `weight` in 0..1.
  void BlendTowards(const Pose& target, float weight);

 private:
  const Rig* rig_ = nullptr;
  int count_ = 0;
  std::array<PoseJoint, Rig::kMaxJoints> joints_{};
};

}  // namespace engine
