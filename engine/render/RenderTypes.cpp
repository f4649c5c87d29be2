/*
 * Tells the type registry which fields of the two renderer components can be set from data, under
 * which names and within which limits. Most fields bind straight to a member; the mesh kind and
 * the rig are written as names, so custom decoders turn them into an enum value and a pointer. A
 * decoder that fails returns false and leaves its reason in `error`.
 */
#include "engine/render/RenderTypes.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

bool DecodeMesh(MeshRenderer& r, const FieldSource& v, LoadContext&, std::string& error) {
  if (v.isString() && ParseMeshKind(v.asString(), r.mesh)) return true;
  // The message says what was found, then what is accepted; a value that is not a string is
  // reported by its kind.
  error = v.isString() ? "unknown mesh kind \"" + v.asString() + "\"" : "found " + v.kindName();
  error += "; expected \"Box\", \"Sphere\", \"Capsule\" or \"Cylinder\"";
  return false;
}

bool DecodeRig(SkinnedMeshRenderer& r, const FieldSource& v, LoadContext&, std::string& error) {
  // Null is a valid value here: it means no rig, and the figure is not drawn.
  if (v.isNull()) {
    r.rig = nullptr;
    return true;
  }
  if (v.isString()) {
    // Assigned before it is tested, so an unknown name leaves the rig null rather than keeping the
    // former one.
    r.rig = Rig::Find(v.asString());
    if (r.rig) return true;
  }
  error = v.isString() ? "unknown rig \"" + v.asString() + "\"" : "found " + v.kindName();
  error += "; expected " + Rig::KnownNames();
  return false;
}

// A drawn length: zero draws nothing, and more than an arena is a slip of the decimal point.
constexpr FieldLimit kLength = FieldLimit::Above(0, 1000);
// An outline wider than a metre would hide the figure it outlines.
constexpr FieldLimit kOutline = FieldLimit::Between(0, 1);

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("material", &MeshRenderer::material)
      .Custom("mesh", &MeshRenderer::mesh, DecodeMesh)
      .Field("size", &MeshRenderer::size, kLength)
      .Field("radius", &MeshRenderer::radius, kLength)
      .Field("height", &MeshRenderer::height, kLength)
      .Field("center", &MeshRenderer::center)
      .Field("tint", &MeshRenderer::tint)
      .Field("outlineWidth", &MeshRenderer::outlineWidth, kOutline)
      .Field("outlineColor", &MeshRenderer::outlineColor);
  // The drawing code divides by limbRadius times drawScale, so both limits have to keep zero out.
  r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Field("material", &SkinnedMeshRenderer::material)
      .Custom("rig", &SkinnedMeshRenderer::rig, DecodeRig)
      .Field("limbRadius", &SkinnedMeshRenderer::limbRadius, kLength)
      .Field("drawScale", &SkinnedMeshRenderer::drawScale, FieldLimit::Between(0.01, 100))
      .Field("tint", &SkinnedMeshRenderer::tint)
      .Field("outlineWidth", &SkinnedMeshRenderer::outlineWidth, kOutline)
      .Field("outlineColor", &SkinnedMeshRenderer::outlineColor);
}

}  // namespace engine
