/*
 * Keeps the two skeletons as constant joint tables and wraps each in one Rig, built on the first
 * call and shared by later ones.
 */
#include "game/content/CharacterRigs.h"

#include <array>

using engine::Rig;
using engine::RigJoint;

namespace {

// The second value is the parent's index in this table, so moving a row means renumbering its
// children and the parts in FigureShapes.cpp. Offsets add up along the chain: leftLowerArm sits at
// 0.95 + 0.10 + 0.40 - 0.28 = 1.17 above the feet.
constexpr std::array<RigJoint, 11> kHumanoid{{
    {"hips", -1, {0.0f, 0.95f, 0.0f}},
    {"spine", 0, {0.0f, 0.10f, 0.0f}},
    {"head", 1, {0.0f, 0.45f, 0.0f}},
    {"leftUpperArm", 1, {-0.20f, 0.40f, 0.0f}},
    {"leftLowerArm", 3, {0.0f, -0.28f, 0.0f}},
    {"rightUpperArm", 1, {0.20f, 0.40f, 0.0f}},
    {"rightLowerArm", 5, {0.0f, -0.28f, 0.0f}},
    {"leftUpperLeg", 0, {-0.10f, -0.05f, 0.0f}},
    {"leftLowerLeg", 7, {0.0f, -0.45f, 0.0f}},
    {"rightUpperLeg", 0, {0.10f, -0.05f, 0.0f}},
    {"rightLowerLeg", 9, {0.0f, -0.45f, 0.0f}},
}};

constexpr std::array<RigJoint, 7> kDog{{
    {"body", -1, {0.0f, 0.45f, 0.0f}},
    {"head", 0, {0.0f, 0.15f, 0.35f}},
    {"frontLeftLeg", 0, {-0.12f, -0.05f, 0.25f}},
    {"frontRightLeg", 0, {0.12f, -0.05f, 0.25f}},
    {"backLeftLeg", 0, {-0.12f, -0.05f, -0.25f}},
    {"backRightLeg", 0, {0.12f, -0.05f, -0.25f}},
    {"tail", 0, {0.0f, 0.10f, -0.32f}},
}};

static_assert(kHumanoid.size() <= Rig::kMaxJoints && kDog.size() <= Rig::kMaxJoints);

}  // namespace

const Rig& HumanoidRig() {
  static const Rig rig{"Humanoid", kHumanoid};
  return rig;
}

const Rig& DogRig() {
  static const Rig rig{"Dog", kDog};
  return rig;
}
