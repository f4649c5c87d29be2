#include "game/content/FigureShapes.h"

using engine::Color;
using engine::FigurePart;
using engine::FigureShape;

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

// Dog joints: 0 body, 1 head, 2..5 legs, 6 tail. A light dog with a brown saddle and ears, a
// red collar and its tail up, so it reads as a dog from the camera's height and stands apart
// from the crates and the floor.
constexpr Color kSaddle{0.5f, 0.28f, 0.12f, 1.0f};
constexpr Color kCollar{0.9f, 0.1f, 0.12f, 1.0f};
constexpr FigurePart kDogParts[] = {
    {0, false, {0, 0.02f, -0.26f}, {0, 0.04f, 0.24f}, 2.3f},                  // body
    {0, false, {0, 0.07f, -0.24f}, {0, 0.08f, 0.1f}, 2.05f, false, kSaddle},  // saddle
    {1, true, {0, 0, 0}, {}, 2.0f},                                           // head
    {1, false, {0, -0.04f, 0.08f}, {0, -0.06f, 0.25f}, 1.05f},                // snout
    {1, true, {0, -0.04f, 0.33f}, {}, 0.6f, false, kDark},                    // nose
    {1, true, {-0.07f, 0.06f, 0.13f}, {}, 0.42f, false, kDark},               // eyes
    {1, true, {0.07f, 0.06f, 0.13f}, {}, 0.42f, false, kDark},
    {1, false, {-0.11f, 0.1f, -0.02f}, {-0.17f, -0.06f, -0.03f}, 0.7f, false, kSaddle},  // ears
    {1, false, {0.11f, 0.1f, -0.02f}, {0.17f, -0.06f, -0.03f}, 0.7f, false, kSaddle},
    {1, false, {-0.08f, -0.1f, -0.1f}, {0.08f, -0.1f, -0.1f}, 1.25f, false, kCollar},  // collar
    {2, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {3, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {4, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {5, false, {0, 0, 0}, {0, -0.38f, 0}, 0.85f},
    {6, false, {0, 0, 0}, {0, 0.24f, -0.14f}, 0.55f},  // tail, up
};

}  // namespace

const FigureShape& HumanoidShape() {
  static const FigureShape shape{kHumanoidParts, 0.55f};
  return shape;
}

const FigureShape& DogShape() {
  static const FigureShape shape{kDogParts, 0.6f};
  return shape;
}
