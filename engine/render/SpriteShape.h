#pragma once
#include <span>
#include <string_view>

namespace engine {

/// A sprite shape the program adds to the UI's own (rectangle, rounded, circle, ring, arrow,
/// gear): a sprite named `name` is drawn from the distance field `glsl` computes. The code runs
/// in the UI fragment shader with `vec2 p` (the pixel's place from the sprite's centre), `vec2 h`
/// (the half size) and `float m` (the smaller half), all in pixels; it sets `float d` (the
/// distance to the edge, negative inside) and may shade `vec3 rgb` and `float a`. It may call
/// `box(p, halfSize, radius)`, `segment(p, a, b, radius)` and `edge(p, a, b)`.
struct SpriteShape {
  std::string_view name;
  std::string_view glsl;
};

/// Registers a shape once at start-up, before the first window is opened; its texts must
/// outlive every run. A name already known keeps its first shape.
void RegisterSpriteShape(const SpriteShape& shape);
/// The registered shapes, in the order registered.
std::span<const SpriteShape> RegisteredSpriteShapes();

}  // namespace engine
