/*
 * Holds the GLSL for the solid, outline, shadow and UI programs, without version lines, which the
 * renderer puts in front. Solids and outlines share one instance prelude, so both passes place and
 * stretch a solid alike. The UI fragment shader is the one text put together at run time:
 * UiFragment joins fixed pieces with a branch for each registered sprite shape. Attribute
 * locations and the meaning of each component must stay in step with the instance data the
 * renderer packs.
 */
#include "engine/render/gl/GlShaders.h"

#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/SpriteShape.h"

namespace engine {

// The stretch moves vertices in local space before the model matrix: a unit sphere with stretch
// 0.5 has its halves moved by 0.5 each way and becomes 3 high, while meshes with aEnd 0 keep their
// shape. InstanceNormal expects perpendicular matrix columns and returns a vector that still needs
// normalising. With x scaled by 2, the normal (1, 1, 0) becomes (0.25, 1, 0) and then (0.5, 1, 0).
// The floor of 1e-8 prevents a division by zero when an axis is scaled to nothing.
const char* const GlShaders::kSolidInstance = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aEnd;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iStretch;  // stretch, outline width, outline colour (packed)
uniform mat4 uViewProjection;
mat4 InstanceModel() { return mat4(iModel0, iModel1, iModel2, iModel3); }
vec3 InstanceLocal() { return aPosition + vec3(0.0, aEnd * iStretch.x, 0.0); }
// Normals through the inverse scale: R S^-1 n = M S^-2 n, with S^2 the columns' lengths.
vec3 InstanceNormal(mat3 m) {
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  return m * (aNormal / max(s2, vec3(1e-8)));
}
)";

const char* const GlShaders::kMeshVertex = R"(
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vToon;
void main() {
  mat4 model = InstanceModel();
  vToon = iStretch.y > 0.0 ? 1.0 : 0.0;
  vec4 world = model * vec4(InstanceLocal(), 1.0);
  vNormal = InstanceNormal(mat3(model));
  vWorld = world.xyz;
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

// Colour alpha is not opacity here: below 0.9 it asks for the ground pattern, and the output alpha
// is 1 either way. At x = 3, z = 1 the tile sum is 1 + 0, so the colour is darkened to 0.93.
// GLSL's mod gives 1 for -1, which carries the pattern on across the origin. Full sky and sun add
// up to 1.13, hence the final min. Toon shading turns a sun of 0.28 or less into 0.2 and one of
// 0.36 or more into 1.
const char* const GlShaders::kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vToon;
uniform vec3 uLight;
uniform vec3 uEye;
out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  float sun = max(dot(n, uLight), 0.0);
  // Outlined solids (the figures) are toon shaded: lit or in shade, with a narrow soft step
  // between, which reads at a few pixels where smooth shading turns to mud.
  sun = mix(sun, 0.2 + 0.8 * smoothstep(0.28, 0.36, sun), vToon);
  float sky = 0.5 + 0.5 * n.y;
  vec3 base = vColor.rgb;
  if (vColor.a < 0.9) {
    // Ground patterns in world space, so they do not swim as the camera moves.
    float tile = 2.0;
    float k = mod(floor(vWorld.x / tile) + floor(vWorld.z / tile), 2.0);
    base *= 1.0 - 0.07 * k;
  }
  vec3 c = base * (0.36 + 0.22 * sky + 0.55 * sun);
  // A light rim keeps figures apart from a floor of similar colour.
  vec3 toEye = normalize(uEye - vWorld);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  c += vec3(0.16) * rim;
  oColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// The mesh pass's instances again, each solid grown by its outline width along its normals;
// a solid without an outline is put outside the clip volume, so it draws nothing.
const char* const GlShaders::kOutlineVertex = R"(
out vec3 vColor;
void main() {
  if (iStretch.y <= 0.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    vColor = vec3(0.0);
    return;
  }
  mat4 model = InstanceModel();
  vec3 n = normalize(InstanceNormal(mat3(model)));
  vec3 world = (model * vec4(InstanceLocal(), 1.0)).xyz + n * iStretch.y;
  float p = iStretch.z;
  vColor = vec3(floor(p / 65536.0), mod(floor(p / 256.0), 256.0), mod(p, 256.0)) / 255.0;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const GlShaders::kOutlineFragment = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// The radius in iShadow.w scales the quad, while vAt keeps the unscaled corner, so the fragment
// shader finds the rim at length 1 for any radius. The quad lies flat at the height of the centre.
const char* const GlShaders::kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iShadow;
uniform mat4 uViewProjection;
out vec2 vAt;
void main() {
  vAt = aPosition.xz;
  vec3 world = iShadow.xyz + vec3(aPosition.x, 0.0, aPosition.z) * iShadow.w;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Darkness is 0.4 out to r = 0.35, 0.2 at 0.675 and nothing from 1 on, so the quad's corners, at
// about 1.41, stay invisible.
const char* const GlShaders::kShadowFragment = R"(
in vec2 vAt;
out vec4 oColor;
void main() {
  float r = length(vAt);
  float a = (1.0 - smoothstep(0.35, 1.0, r)) * 0.4;
  oColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Positions are in pixels from the bottom left: x = 200 on a screen 800 wide lands at -0.5. vLocal
// is measured along the quad's own axes, so the distance fields work unchanged on a turned quad.
// The upper corners take the v of iUv.y, the top of the glyph. Adding 0.5 before the cast guards
// the shape number against a float just below it.
const char* const GlShaders::kUiVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;  // centre, half x axis
layout(location = 2) in vec4 iAxis;   // half y axis, shape
layout(location = 3) in vec4 iColor;
layout(location = 4) in vec4 iUv;     // u0, v0 (top), u1, v1 (bottom)
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec2 vUv;
flat out int vShape;
void main() {
  vec2 p = iPlace.xy + iPlace.zw * aCorner.x + iAxis.xy * aCorner.y;
  vHalf = vec2(length(iPlace.zw), length(iAxis.xy));
  vLocal = aCorner * vHalf;
  vColor = iColor;
  vUv = vec2(mix(iUv.x, iUv.z, aCorner.x * 0.5 + 0.5), mix(iUv.w, iUv.y, aCorner.y * 0.5 + 0.5));
  vShape = int(iAxis.z + 0.5);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

// Shapes are distance fields in pixels (negative inside), so every edge is smooth over one
// pixel at any size. The shape numbers follow UiShape: the UI's own here, then each registered
// shape's code, then the glyphs.
const char* const kUiFragmentHead = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec2 vUv;
flat in int vShape;
uniform sampler2D uAtlas;
out vec4 oColor;
float box(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float segment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - r;
}
float edge(vec2 p, vec2 a, vec2 b) {  // > 0 right of a->b
  vec2 d = normalize(b - a);
  return (p.x - a.x) * d.y - (p.y - a.y) * d.x;
}
void main() {
  vec2 p = vLocal;
  vec2 h = vHalf;
  float m = min(h.x, h.y);
  float d = 0.0;
  vec3 rgb = vColor.rgb;
  float a = 1.0;
  if (vShape == 0) {
    d = box(p, h, 0.0);
  } else if (vShape == 1) {
    d = box(p, h, min(m * 0.45, 28.0));
  } else if (vShape == 2) {
    d = length(p) - m;
  } else if (vShape == 3) {
    float r = length(p);
    d = abs(r - m * 0.88) - m * 0.1;
    a = max(clamp(0.5 - d, 0.0, 1.0), 0.3 * clamp(0.5 - (r - m * 0.8), 0.0, 1.0));
    d = -1.0;
  } else if (vShape == 4) {
    vec2 tip = vec2(0.0, h.y), l = vec2(-h.x, -h.y * 0.05), r = vec2(h.x, -h.y * 0.05);
    float head = max(max(edge(p, tip, r), edge(p, r, l)), edge(p, l, tip));
    float shaft = box(p - vec2(0.0, -h.y * 0.45), vec2(h.x * 0.32, h.y * 0.5), 2.0);
    d = min(head, shaft);
  } else if (vShape == 5) {
    // Eight teeth around a ring with a hole.
    float r = length(p);
    float teeth = clamp(cos(atan(p.y, p.x) * 8.0) * 2.5, -1.0, 1.0) * 0.5 + 0.5;
    d = max(r - m * (0.72 + 0.26 * teeth), m * 0.3 - r);
  } else if (vShape == 6) {
)";

// Fills the branch for number 6, which the head leaves open. The atlas's red channel is the
// coverage, and d = -1 counts as well inside, so the edge smoothing in the tail leaves it alone.
const char* const kUiFragmentGlyph = R"(    a = texture(uAtlas, vUv).r;
    d = -1.0;
)";

// The closing else paints the whole quad for a number no branch knows. Coverage is 0.5 on an edge,
// where d is 0, and reaches 1 half a pixel inside and 0 half a pixel outside.
const char* const kUiFragmentTail = R"(  } else {
    d = -1.0;
  }
  a *= clamp(0.5 - d, 0.0, 1.0);
  oColor = vec4(rgb, a * vColor.a);
}
)";

}  // namespace

std::string GlShaders::UiFragment() {
  std::string text = kUiFragmentHead;
  text += kUiFragmentGlyph;
  // Numbers are given out in the order of the registered list, so whoever draws a registered shape
  // has to count in that same order from kFirstRegistered.
  int number = static_cast<int>(UiShape::kFirstRegistered);
  for (const SpriteShape& shape : RegisteredSpriteShapes()) {
    text += "  } else if (vShape == " + std::to_string(number++) + ") {\n";
    // The code runs inside main with p, h, m, d, rgb and a in scope and must keep its braces
    // balanced, since the next piece closes its branch. If it sets neither d nor a, they stay 0
    // and 1 and the quad comes out half covered.
    text += shape.glsl;
    text += "\n";
  }
  return text + kUiFragmentTail;
}

}  // namespace engine
