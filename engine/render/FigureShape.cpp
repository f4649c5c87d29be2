/*
 * Places a rig's joints in world space from an animated pose, the rest pose or a puppet's parts,
 * and keeps a table from each rig to the shape it is drawn with. The first two sources give joints
 * local to the figure, which are moved by the transform's position and rotation; its scale is not
 * read. A puppet gives only positions, so rotations are worked out from the directions between
 * them.
 */
#include "engine/render/FigureShape.h"

#include "engine/animation/Pose.h"
#include "engine/memory/StartupTable.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct RigShape {
  const Rig* rig = nullptr;
  const FigureShape* shape = nullptr;
};

StartupTable<RigShape, 16>& Shapes() {
  // Built on the first call, so it is ready even for a registration made during static
  // initialisation.
  static StartupTable<RigShape, 16> shapes;
  return shapes;
}

// Rest placement of every joint relative to the figure's transform.
void RestModelSpace(const Rig& rig, std::array<Vec3, Rig::kMaxJoints>& out) {
  for (int i = 0; i < rig.size(); ++i) {
    const RigJoint& j = rig.joints[i];
    // Needs parents before children: offsets of 1 m and 2 m along one line put the second joint at
    // 3 m.
    out[i] = j.parent < 0 ? j.offset : out[j.parent] + j.offset;
  }
}

}  // namespace

void FigureShape::Register(const Rig& rig, const FigureShape& shape) {
  if (!Of(rig)) Shapes().Add({&rig, &shape});
}

const FigureShape* FigureShape::Of(const Rig& rig) {
  for (const RigShape& s : Shapes().items()) {
    // Rigs are matched by address, so a copy of a registered rig has no shape.
    if (s.rig == &rig) return s.shape;
  }
  return nullptr;
}

void FigurePose::FromAnimation(const Pose& pose, const Transform& transform) {
  Vec3 origin = transform.position();
  Quat turn = transform.rotation();
  count = pose.size();
  for (int i = 0; i < count; ++i) {
    Vec3 p;
    Quat r;
    pose.ModelSpace(i, p, r);
    position[i] = origin + turn * p;
    rotation[i] = turn * r;
  }
}

void FigurePose::FromRest(const Rig& rig, const Transform& transform) {
  std::array<Vec3, Rig::kMaxJoints> rest{};
  RestModelSpace(rig, rest);
  Vec3 origin = transform.position();
  Quat turn = transform.rotation();
  count = rig.size();
  for (int i = 0; i < count; ++i) {
    position[i] = origin + turn * rest[i];
    rotation[i] = turn;
  }
}

void FigurePose::FromPuppet(const PuppetMaster& puppet, const Rig& rig,
                            const Transform& transform) {
  Quat turn = transform.rotation();
  count = rig.size();
  // All positions are filled first because the next loop looks ahead to each joint's child. Part i
  // has to stand for joint i.
  for (int i = 0; i < count; ++i) position[i] = puppet.partPosition(i);
  // Parents come first, so a leaf can take its parent's turn in the same pass.
  for (int i = 0; i < count; ++i) {
    int child = -1;
    for (int c = i + 1; c < count; ++c) {
      if (rig.joints[c].parent == i) {
        child = c;
        break;
      }
    }
    if (child < 0) {
      rotation[i] = rig.joints[i].parent >= 0 ? rotation[rig.joints[i].parent] : turn;
      continue;
    }
    Vec3 rest = turn * rig.joints[child].offset;
    Vec3 now = position[child] - position[i];
    // Points within 0.1 mm of each other give no usable direction.
    if (now.SqrLength() < 1e-8f || rest.SqrLength() < 1e-8f) {
      rotation[i] = turn;
    } else {
      // The swing is applied after the figure's own turn. A bone resting along (0, -1, 0) and now
      // along (1, 0, 0) swings 90 degrees about z; twist around the bone cannot be told from
      // points.
      rotation[i] = Quat::FromToRotation(rest, now) * turn;
    }
  }
}

}  // namespace engine
