#pragma once
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldSource.h"
#include "engine/assets/LoadContext.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Object.h"

namespace engine {

/// Decoders from a designer value into a field. Each returns false with `error` set (what was
/// expected and what was found) when the value does not fit.
namespace codec {

/// Whether a designer number can be kept in a float without becoming infinite.
bool FitsFloat(double d);
/// "number out of range for a float (<d>)".
std::string FloatRangeError(double d);
/// Why the asset at `path` could not be had: there is none, or its file does not load (its
/// own error is logged where it was found).
std::string AssetMissingError(const std::string& path);

bool Decode(const FieldSource& v, bool& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, int& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, float& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, double& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, std::string& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, Vec2& out, LoadContext&, std::string& error);
bool Decode(const FieldSource& v, Vec3& out, LoadContext&, std::string& error);
/// Euler angles [x, y, z] in degrees, or a quaternion [x, y, z, w].
bool Decode(const FieldSource& v, Quat& out, LoadContext&, std::string& error);
/// [r, g, b] or [r, g, b, a], each 0..1.
bool Decode(const FieldSource& v, Color& out, LoadContext&, std::string& error);
/// A list of layer names, or a number.
bool Decode(const FieldSource& v, LayerMask& out, LoadContext&, std::string& error);
/// Path of an object of the same template ("." = the root); null for none.
bool Decode(const FieldSource& v, Ref<GameObject>& out, LoadContext& ctx, std::string& error);

template <typename T>
requires std::is_base_of_v<Component, T>
bool Decode(const FieldSource& v, Ref<T>& out, LoadContext& ctx, std::string& error) {
  if (v.isNull()) {
    out.reset();
    return true;
  }
  if (!v.isString()) {
    error = "expected an object path (string) or null, found " + v.kindName();
    return false;
  }
  Ref<T>* target = &out;
  ctx.RequestObject(
      v.asString(), "component of the wanted type",
      [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
      [target](GameObject*, Component* c) { *target = Ref<T>(dynamic_cast<T*>(c)); });
  return true;
}

template <typename T>
bool Decode(const FieldSource& v, AssetRef<T>& out, LoadContext& ctx, std::string& error) {
  if (v.isNull()) {
    out = {};
    return true;
  }
  if (!v.isString()) {
    error = "expected a resource path (string) or null, found " + v.kindName();
    return false;
  }
  out.path = v.asString();
  auto asset = ctx.RequestAsset(out.path);
  if (!asset) {
    error = AssetMissingError(out.path);
    return false;
  }
  out.asset = std::dynamic_pointer_cast<const T>(asset);
  if (!out.asset) {
    error = "the asset at \"" + out.path + "\" is of another kind";
    return false;
  }
  return true;
}

template <typename E>
requires std::is_enum_v<E>
bool Decode(const FieldSource& v, E& out, LoadContext& ctx, std::string& error) {
  int raw = 0;
  if (!Decode(v, raw, ctx, error)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <typename T>
bool Decode(const FieldSource& v, std::vector<T>& out, LoadContext& ctx, std::string& error) {
  if (!v.isArray()) {
    error = "expected a list, found " + v.kindName();
    return false;
  }
  out.clear();
  out.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (!Decode(v.at(i), out[i], ctx, error)) {
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace codec
}  // namespace engine
