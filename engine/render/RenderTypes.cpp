#include "engine/render/RenderTypes.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

bool DecodeMesh(MeshRenderer& r, const FieldSource& v, LoadContext&, std::string& error) {
  if (v.isString() && ParseMeshKind(v.asString(), r.mesh)) return true;
  error = v.isString() ? "unknown mesh kind \"" + v.asString() + "\"" : "found " + v.kindName();
  error += "; expected \"Box\", \"Sphere\", \"Capsule\" or \"Cylinder\"";
  return false;
}

bool DecodeRig(SkinnedMeshRenderer& r, const FieldSource& v, LoadContext&, std::string& error) {
  if (v.isNull()) {
    r.rig = nullptr;
    return true;
  }
  if (v.isString()) {
    r.rig = Rig::Find(v.asString());
    if (r.rig) return true;
  }
  error = v.isString() ? "unknown rig \"" + v.asString() + "\"" : "found " + v.kindName();
  error += "; expected \"Humanoid\" or \"Dog\"";
  return false;
}

// A length that must be above zero.
template <typename T, float T::*member>
bool DecodeLength(T& r, const FieldSource& v, LoadContext& ctx, std::string& error) {
  float value = 0.0f;
  if (!codec::Decode(v, value, ctx, error)) return false;
  if (!(value > 0.0f)) {
    error = "expected a length above 0, found " + std::to_string(value);
    return false;
  }
  r.*member = value;
  return true;
}

bool DecodeSize(MeshRenderer& r, const FieldSource& v, LoadContext& ctx, std::string& error) {
  Vec3 value;
  if (!codec::Decode(v, value, ctx, error)) return false;
  if (!(value.x > 0.0f && value.y > 0.0f && value.z > 0.0f)) {
    error = "expected edge lengths above 0";
    return false;
  }
  r.size = value;
  return true;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
  r.Register<MeshRenderer>("MeshRenderer")
      .Field("material", &MeshRenderer::material)
      .Custom("mesh", &MeshRenderer::mesh, DecodeMesh)
      .Custom("size", &MeshRenderer::size, DecodeSize)
      .Custom("radius", &MeshRenderer::radius, DecodeLength<MeshRenderer, &MeshRenderer::radius>)
      .Custom("height", &MeshRenderer::height, DecodeLength<MeshRenderer, &MeshRenderer::height>)
      .Field("center", &MeshRenderer::center);
  r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer")
      .Field("material", &SkinnedMeshRenderer::material)
      .Custom("rig", &SkinnedMeshRenderer::rig, DecodeRig)
      .Custom("limbRadius", &SkinnedMeshRenderer::limbRadius,
              DecodeLength<SkinnedMeshRenderer, &SkinnedMeshRenderer::limbRadius>);
}

}  // namespace engine
