#pragma once
#include "engine/animation/Rig.h"

/// The game's two skeletons, registered at start-up under the names templates and animator
/// controllers use ("Humanoid", "Dog").
///
/// Rest pose: the humanoid stands with arms and legs hanging straight down, the dog stands on
/// four straight legs. Rotating a hanging limb by a positive angle about x swings it backwards
/// (towards -z).
///
/// Humanoid (offsets from the parent):
///   hips (root, 0.95 above the feet)
///     spine          (0, 0.10, 0)     torso pivot
///       head         (0, 0.45, 0)
///       leftUpperArm (-0.20, 0.40, 0) -> leftLowerArm  (0, -0.28, 0)
///       rightUpperArm (0.20, 0.40, 0) -> rightLowerArm (0, -0.28, 0)
///     leftUpperLeg   (-0.10, -0.05, 0) -> leftLowerLeg  (0, -0.45, 0)
///     rightUpperLeg  (0.10, -0.05, 0)  -> rightLowerLeg (0, -0.45, 0)
///
/// Dog:
///   body (root, 0.45 above the paws)
///     head          (0, 0.15, 0.35)
///     frontLeftLeg  (-0.12, -0.05, 0.25)    frontRightLeg (0.12, -0.05, 0.25)
///     backLeftLeg   (-0.12, -0.05, -0.25)   backRightLeg  (0.12, -0.05, -0.25)
///     tail          (0, 0.10, -0.32)
const engine::Rig& HumanoidRig();
const engine::Rig& DogRig();
