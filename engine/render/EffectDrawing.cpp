/*
 * Turns the particles of one space into rotated square UI quads. Screen particles reach pixels by
 * a fixed scale, world particles through the camera's projection, and both then share the same
 * size and alpha cut-offs. The list's target size, and for world particles its camera, must be set
 * before the call.
 */
#include "engine/render/EffectDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/EffectServer.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {}  // namespace

void AddParticles(const EffectServer& effects, ParticleSpace space, DrawList& out) {
  const ParticlePool& pool = effects.particles();
  if (pool.size() == 0) return;
  const Mat4 viewProjection = out.projection * out.view;
  const float w = static_cast<float>(out.width);
  const float h = static_cast<float>(out.height);
  const float pixelsPerUnit = h / kScreenUnits;
  // The bank's shape names, looked up once a frame.
  UiShape shapes[EffectServer::kMaxShapes] = {};
  const size_t named = std::min(effects.shapes().size(), EffectServer::kMaxShapes);
  for (size_t i = 0; i < named; ++i) shapes[i] = ShapeOfSprite(effects.shapes()[i]);
  for (const Particle& p : pool) {
    if (p.space != space) continue;
    Vec2 at;
    float diameter = 0.0f;
    if (p.space == ParticleSpace::Screen) {
      at = {p.position.x * pixelsPerUnit, p.position.y * pixelsPerUnit};
      diameter = p.size() * pixelsPerUnit;
    } else {
      if (!out.hasCamera) continue;
      float depth = 0.0f;
      const Vec3 ndc = viewProjection.Project(p.position, &depth);
      // The depth is clip-space w. At zero or below, the divided coordinates mean nothing, so the
      // particle is dropped before they are used.
      if (depth <= 0.0f || ndc.z < -1.0f || ndc.z > 1.0f) continue;
      at = {(ndc.x + 1.0f) * 0.5f * w, (ndc.y + 1.0f) * 0.5f * h};
      // For a Perspective matrix, m[5] is the cotangent of half the vertical field of view. At 90
      // degrees it is 1, so size 1 at depth 10 on a target 720 pixels high gives 36 pixels.
      diameter = p.size() * out.projection.m[5] / depth * h * 0.5f;
    }
    const float alpha = p.alpha() * p.color.a;
    if (diameter < 0.5f || alpha < 0.004f) continue;
    const float r = diameter * 0.5f;
    const float c = std::cos(p.angle) * r, s = std::sin(p.angle) * r;
    UiQuad q;
    q.center = at;
    q.halfX = {c, s};
    q.halfY = {-s, c};
    q.color = {p.color.r, p.color.g, p.color.b, alpha};
    // Shape numbers past the table use its last entry; entries without a name stay Rect, the zero
    // value.
    q.shape = shapes[std::min<size_t>(p.shape, EffectServer::kMaxShapes - 1)];
    out.AddQuad(q);
  }
}

}  // namespace engine
