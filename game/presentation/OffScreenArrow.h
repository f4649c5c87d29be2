#pragma once
#include "engine/math/Vec3.h"

namespace engine {
class Image;
class World;
}  // namespace engine

/// Places an HUD arrow at the left or right edge of the screen, at the height of `target`,
/// pointing outwards, while `target` is beyond that edge; hides it otherwise (also when the
/// target is only above or below the screen). The arrow sits on a canvas 720 units wide.
/// True when the arrow is shown.
bool PlaceOffScreenArrow(engine::World* world, engine::Image* arrow, const engine::Vec3& target);
