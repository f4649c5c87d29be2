#include "game/content/SpriteShapes.h"

#include "engine/render/SpriteShape.h"

namespace {

// A gold disc with a darker inner band and a glint at the top left.
constexpr const char* kCoin = R"(    float r = length(p);
    d = r - m;
    float band = smoothstep(m * 0.66, m * 0.7, r) * (1.0 - smoothstep(m * 0.78, m * 0.82, r));
    rgb *= 1.0 - 0.3 * band;
    rgb += vec3(0.25) * (1.0 - smoothstep(0.0, m * 0.5, length(p - vec2(-m, m) * 0.35)));)";

// A raised index finger over a rounded palm.
constexpr const char* kFinger =
    R"(    float finger = segment(p, vec2(-h.x * 0.1, -h.y * 0.1), vec2(-h.x * 0.1, h.y * 0.72),
                           h.x * 0.2);
    float palm = box(p - vec2(h.x * 0.08, -h.y * 0.5), vec2(h.x * 0.5, h.y * 0.45), h.x * 0.25);
    d = min(finger, palm);)";

// A shaft with two knobs at each end.
constexpr const char* kBone = R"(    float r = h.y * 0.42;
    d = segment(p, vec2(-h.x + r * 1.6, 0.0), vec2(h.x - r * 1.6, 0.0), r * 0.55);
    for (int i = 0; i < 4; ++i) {
      vec2 c = vec2((i < 2 ? -1.0 : 1.0) * (h.x - r), (i % 2 == 0 ? -1.0 : 1.0) * r * 0.95);
      d = min(d, length(p - c) - r);
    })";

// A soft round puff, clear at its rim: dust and smoke of the effects.
constexpr const char* kPuff = R"(    float r = length(p);
    d = r - m;
    a *= 1.0 - smoothstep(m * 0.25, m, r);)";

}  // namespace

void RegisterSpriteShapes() {
  engine::RegisterSpriteShape({"coin", kCoin});
  engine::RegisterSpriteShape({"finger", kFinger});
  engine::RegisterSpriteShape({"bone", kBone});
  engine::RegisterSpriteShape({"puff", kPuff});
}
