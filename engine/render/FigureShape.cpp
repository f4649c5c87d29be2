#include "engine/render/FigureShape.h"

#include "engine/animation/Pose.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

constexpr Color kDark{0.08f, 0.07f, 0.07f, 1.0f};

// Humanoid joints: 0 hips, 1 spine, 2 head, 3/4 left arm, 5/6 right arm, 7/8 left leg,
// 9/10 right leg. Radii are in limb radii, so a template's limbRadius scales the whole build.
constexpr FigurePart kHumanoidParts[] = {
    {0, true, {0, 0, 0}, {}, 2.1f},                              // pelvis
    {1, false, {0, 0.02f, 0}, {0, 0.33f, 0}, 2.6f},              // torso
    {2, true, {0, 0.13f, 0}, {}, 2.4f},                          // head
    {2, true, {-0.06f, 0.16f, 0.14f}, {}, 0.45f, false, kDark},  // eyes: which way it faces
    {2, true, {0.06f, 0.16f, 0.14f}, {}, 0.45f, false, kDark},
    {3, false, {0, 0, 0}, {0, -0.28f, 0}, 1.0f},
    {4, false, {0, 0, 0}, {0, -0.26f, 0}, 0.95f},
    {4, true, {0, -0.28f, 0}, {}, 1.3f},  // hands
    {5, false, {0, 0, 0}, {0, -0.28f, 0}, 1.0f},
    {6, false, {0, 0, 0}, {0, -0.26f, 0}, 0.95f},
    {6, true, {0, -0.28f, 0}, {}, 1.3f},
    {7, false, {0, 0, 0}, {0, -0.45f, 0}, 1.35f},
    {8, false, {0, 0, 0}, {0, -0.40f, 0}, 1.2f},
    {8, false, {0, -0.42f, 0.02f}, {0, -0.42f, 0.12f}, 1.1f, false, kDark},  // shoes
    {9, false, {0, 0, 0}, {0, -0.45f, 0}, 1.35f},
    {10, false, {0, 0, 0}, {0, -0.40f, 0}, 1.2f},
    {10, false, {0, -0.42f, 0.02f}, {0, -0.42f, 0.12f}, 1.1f, false, kDark},
};

// Dog joints: 0 body, 1 head, 2..5 legs, 6 tail.
constexpr FigurePart kDogParts[] = {
    {0, false, {0, 0.02f, -0.26f}, {0, 0.04f, 0.24f}, 2.3f},    // body
    {1, true, {0, 0, 0}, {}, 1.9f},                             // head
    {1, false, {0, -0.04f, 0.08f}, {0, -0.06f, 0.22f}, 0.95f},  // snout
    {1, true, {0, -0.05f, 0.30f}, {}, 0.55f, false, kDark},     // nose
    {1, true, {-0.07f, 0.06f, 0.12f}, {}, 0.4f, false, kDark},  // eyes
    {1, true, {0.07f, 0.06f, 0.12f}, {}, 0.4f, false, kDark},
    {1, false, {-0.1f, 0.1f, -0.02f}, {-0.15f, -0.04f, -0.04f}, 0.6f, false, kDark},  // ears
    {1, false, {0.1f, 0.1f, -0.02f}, {0.15f, -0.04f, -0.04f}, 0.6f, false, kDark},
    {2, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {3, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {4, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {5, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {6, false, {0, 0, 0}, {0, 0.14f, -0.2f}, 0.5f},  // tail
};

const FigureShape kHumanoidShape{kHumanoidParts, 0.55f};
const FigureShape kDogShape{kDogParts, 0.6f};

// Rest placement of every joint relative to the figure's transform.
void RestModelSpace(const Rig& rig, std::array<Vec3, Rig::kMaxJoints>& out) {
  for (int i = 0; i < rig.size(); ++i) {
    const RigJoint& j = rig.joints[i];
    out[i] = j.parent < 0 ? j.offset : out[j.parent] + j.offset;
  }
}

}  // namespace

const FigureShape* FigureShape::Of(const Rig& rig) {
  if (&rig == &Rig::Humanoid()) return &kHumanoidShape;
  if (&rig == &Rig::Dog()) return &kDogShape;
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
    if (now.SqrLength() < 1e-8f || rest.SqrLength() < 1e-8f) {
      rotation[i] = turn;
    } else {
      rotation[i] = Quat::FromToRotation(rest, now) * turn;
    }
  }
}

}  // namespace engine
