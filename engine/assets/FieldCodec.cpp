/*
 * Turns one designer value into one typed field, returning false with the reason in `error` when
 * it does not fit. The single-value decoders check kind and, where needed, range before they
 * write. Vectors, rotations and colours share Floats, which fills a local array, so a bad element
 * leaves the field as it was. An object reference is only requested here: LoadContext fills it in
 * through a callback.
 */
#include "engine/assets/FieldCodec.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/assets/DidYouMean.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Layers.h"

namespace engine::codec {
namespace {

// Touches `error` only on failure and hands `ok` back, so a decoder can test and leave in one
// line.
bool Expect(bool ok, const FieldSource& v, const char* what, std::string& error) {
  if (!ok) error = std::string("expected ") + what + ", found " + v.kindName();
  return ok;
}

// `out` must have room for maxCount numbers. Entries past the end of a shorter list are not
// touched, which the colour decoder relies on for its alpha. On failure, earlier entries may
// already be filled.
bool Floats(const FieldSource& v, float* out, size_t minCount, size_t maxCount, const char* what,
            std::string& error) {
  if (!v.isArray() || v.size() < minCount || v.size() > maxCount) {
    error = std::string("expected ") + what + ", found " + v.kindName();
    if (v.isArray()) error += " of " + std::to_string(v.size());
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v.at(i).isNumber()) {
      error = std::string("expected ") + what + ", element " + std::to_string(i) + " is " +
              v.at(i).kindName();
      return false;
    }
    double d = v.at(i).asNumber();
    if (!FitsFloat(d)) {
      error = std::string("expected ") + what + ", element " + std::to_string(i) + ": " +
              FloatRangeError(d);
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

}  // namespace

// NaN and infinity fail the first test; 1e39 is finite but above the largest float, about 3.4e38,
// and fails the second.
bool FitsFloat(double d) {
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

std::string FloatRangeError(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  return std::string("number out of range for a float (") + text + ")";
}

std::string AssetMissingError(const std::string& path) {
  if (Resources::Exists(path)) return "the asset at \"" + path + "\" does not load";
  return "no asset at resource path \"" + path + "\"";
}

bool Decode(const FieldSource& v, bool& out, LoadContext&, std::string& error) {
  if (!Expect(v.isBool(), v, "true or false", error)) return false;
  out = v.asBool();
  return true;
}

bool Decode(const FieldSource& v, int& out, LoadContext&, std::string& error) {
  if (!Expect(v.isNumber() && v.isInteger(), v, "a whole number", error)) return false;
  // Range first: a whole number written as 1e30 does not fit the conversion either.
  double d = v.asNumber();
  if (d < INT_MIN || d > INT_MAX) {
    error = "number out of range for a 32-bit integer";
    return false;
  }
  long long n = v.asInteger();
  if (n < INT_MIN || n > INT_MAX) {
    error = "number out of range for a 32-bit integer";
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool Decode(const FieldSource& v, float& out, LoadContext&, std::string& error) {
  if (!Expect(v.isNumber(), v, "a number", error)) return false;
  double d = v.asNumber();
  if (!FitsFloat(d)) {
    error = FloatRangeError(d);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool Decode(const FieldSource& v, double& out, LoadContext&, std::string& error) {
  if (!Expect(v.isNumber(), v, "a number", error)) return false;
  out = v.asNumber();
  return true;
}

bool Decode(const FieldSource& v, std::string& out, LoadContext&, std::string& error) {
  if (!Expect(v.isString(), v, "a string", error)) return false;
  out = v.asString();
  return true;
}

bool Decode(const FieldSource& v, Vec2& out, LoadContext&, std::string& error) {
  float f[2];
  if (!Floats(v, f, 2, 2, "[x, y]", error)) return false;
  out = {f[0], f[1]};
  return true;
}

bool Decode(const FieldSource& v, Vec3& out, LoadContext&, std::string& error) {
  float f[3];
  if (!Floats(v, f, 3, 3, "[x, y, z]", error)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool Decode(const FieldSource& v, Quat& out, LoadContext&, std::string& error) {
  float f[4];
  if (!Floats(v, f, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", error)) {
    return false;
  }
  // With three numbers f[3] is never set, so the size must choose the form before it is read.
  out = v.size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.Normalized();
  return true;
}

bool Decode(const FieldSource& v, Color& out, LoadContext&, std::string& error) {
  // Alpha stays 1 when only three numbers are given: [0.5, 0, 0] becomes 0.5, 0, 0, 1.
  float f[4] = {1, 1, 1, 1};
  if (!Floats(v, f, 3, 4, "a colour [r, g, b] or [r, g, b, a]", error)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool Decode(const FieldSource& v, LayerMask& out, LoadContext& ctx, std::string& error) {
  // A number is the bit mask itself, checked by the int decoder: 5 sets bits 0 and 2, and -1 sets
  // all 32.
  if (v.isNumber()) {
    int n = 0;
    if (!Decode(v, n, ctx, error)) return false;
    out.value = static_cast<uint32_t>(n);
    return true;
  }
  if (!Expect(v.isArray(), v, "a list of layer names or a number", error)) return false;
  // Names add bits to an empty mask, so an empty list selects no layer and a repeated name changes
  // nothing; layers 0 and 3 give 1 + 8 = 9. An unknown name leaves the bits gathered before it.
  out.value = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v.at(i).isString()) {
      error = "expected layer names, element " + std::to_string(i) + " is " + v.at(i).kindName();
      return false;
    }
    int layer = Layers::NameToLayer(v.at(i).asString());
    if (layer < 0) {
      error = "unknown layer \"" + v.at(i).asString() + "\"" +
              DidYouMean(v.at(i).asString(), Layers::LayerNames());
      return false;
    }
    out.value |= 1u << layer;
  }
  return true;
}

bool Decode(const FieldSource& v, Ref<GameObject>& out, LoadContext& ctx, std::string& error) {
  if (v.isNull()) {
    out.reset();
    return true;
  }
  if (!Expect(v.isString(), v, "an object path (string) or null", error)) return false;
  // The callback writes through this pointer, so the field must stay at its address until the
  // request is answered. Returning true says that the value had the right kind, not that the
  // object was found.
  Ref<GameObject>* target = &out;
  ctx.RequestObject(v.asString(), "an object", nullptr,
                    [target](GameObject* go, Component*) { *target = Ref<GameObject>(go); });
  return true;
}

}  // namespace engine::codec
