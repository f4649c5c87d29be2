#include "engine/render/SpriteShape.h"

#include "engine/memory/StartupTable.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

// UiShape numbers the registered shapes after the UI's own, in a byte.
StartupTable<SpriteShape, 32>& Shapes() {
  static StartupTable<SpriteShape, 32> shapes;
  return shapes;
}

}  // namespace

void RegisterSpriteShape(const SpriteShape& shape) {
  // A name the UI draws already (its own, or registered before) keeps its shape.
  if (shape.name.empty() || ShapeOfSprite(shape.name) != UiShape::Rect) return;
  Shapes().Add(shape);
}

std::span<const SpriteShape> RegisteredSpriteShapes() { return Shapes().items(); }

}  // namespace engine
