/*
 * Fills a pose from a rig's rest placement, composes joints up the parent chain and blends two
 * poses joint by joint. Reset sets the count and parent links that the other methods walk, so it
 * comes first. Joint names stay views into the rig's data, which must outlive the pose.
 */
#include "engine/animation/Pose.h"

#include <cmath>

namespace engine {

void Pose::Reset(const Rig& rig) {
  rig_ = &rig;
  count_ = rig.size();
  for (int i = 0; i < count_; ++i) {
    const RigJoint& j = rig.joints[i];
    joints_[i] = PoseJoint{j.name, j.parent, j.offset, Quat::Identity()};
  }
}

const PoseJoint* Pose::Find(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (joints_[i].name == name) return &joints_[i];
  }
  return nullptr;
}

void Pose::ModelSpace(int index, Vec3& position, Quat& rotation) const {
  position = Vec3::Zero();
  rotation = Quat::Identity();
  // Walk up to the root, composing parent-first.
  for (int i = index; i >= 0; i = joints_[i].parent) {
    // Carries the point from this joint's space into its parent's: a child at (0, 1, 0) under an
    // unrotated root at (0, 2, 0) ends at (0, 3, 0).
    position = joints_[i].offset + joints_[i].rotation * position;
    rotation = joints_[i].rotation * rotation;
  }
}

Vec3 Pose::ModelPosition(int index) const {
  Vec3 position = Vec3::Zero();
  for (int i = index; i >= 0; i = joints_[i].parent) {
    position = joints_[i].offset + joints_[i].rotation * position;
  }
  return position;
}

void Pose::BlendTowards(const Pose& target, float weight) {
  if (weight <= 0.0f) return;
  if (weight >= 1.0f) {
    *this = target;
    return;
  }
  for (int i = 0; i < count_; ++i) {
    PoseJoint& a = joints_[i];
    const PoseJoint& b = target.joints_[i];
    a.offset = Vec3::LerpUnclamped(a.offset, b.offset, weight);
    // Normalised lerp on the near hemisphere: cheap, and the arcs between clip poses are short.
    float sign = Quat::Dot(a.rotation, b.rotation) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - weight;
    // Negating a quaternion keeps its rotation, so the flip makes the blend take the shorter arc.
    float wb = weight * sign;
    Quat q{a.rotation.x * wa + b.rotation.x * wb, a.rotation.y * wa + b.rotation.y * wb,
           a.rotation.z * wa + b.rotation.z * wb, a.rotation.w * wa + b.rotation.w * wb};
    float len = std::sqrt(Quat::Dot(q, q));
    a.rotation = len > 1e-8f ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : b.rotation;
  }
}

}  // namespace engine
