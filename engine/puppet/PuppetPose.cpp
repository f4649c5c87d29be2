/*
 * Copies an animated pose's joint names, parents and model-space positions into a fixed array,
 * where a joint can then be found by name.
 */
#include "engine/puppet/PuppetPose.h"

#include "engine/animation/Pose.h"

namespace engine {

void PuppetPose::Add(std::string_view name, int parent, const Vec3& position) {
  if (count >= kMaxJoints) return;
  joints[count++] = PuppetJoint{name, parent, position};
}

// Scans in order, so the first of any duplicate names wins; -1 means no match.
int PuppetPose::IndexOf(std::string_view name) const {
  for (int i = 0; i < count; ++i) {
    if (joints[i].name == name) return i;
  }
  return -1;
}

PuppetPose PuppetPose::FromPose(const Pose& pose) {
  PuppetPose out;
  for (int i = 0; i < pose.size() && i < kMaxJoints; ++i) {
    // Only the positions: the joints' rotations are not read.
    out.Add(pose[i].name, pose[i].parent, pose.ModelPosition(i));
  }
  return out;
}

}  // namespace engine
