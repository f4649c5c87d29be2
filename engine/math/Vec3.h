/*
 * A three-float value type with the arithmetic and geometry helpers that boxes and rotations build
 * on. The helpers that divide by a length test it first and return a fixed result for tiny input;
 * operator/ has no such test. Comparison is exact, component by component.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

/// Right-handed coordinates with y up; a level body faces +z at heading 0 and +x at heading 90.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  // An index other than 0 or 1 gives z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    // Vectors of length 1e-5 or less become exactly zero, which the rotation builders in Quat test
    // for to detect a missing direction.
    return l > 1e-5f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Down() { return {0, -1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Back() { return {0, 0, -1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
  static constexpr Vec3 Left() { return {-1, 0, 0}; }

  static constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // The order of the arguments sets the sign: Right with Up gives Forward, Up with Right gives
  // Back.
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
  static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * mathf::Clamp01(t);
  }
  static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
  }

  /// Unsigned angle in degrees; 0 when either vector is zero.
  static float Angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    return std::acos(mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
  }
  /// Angle from a to b seen around axis, in (-180, 180].
  static float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    float angle = Angle(a, b);
    // Only the sign of the dot product counts, so axis may have any length above zero. Forward to
    // Right around Up is +90, the same way the heading grows.
    return Dot(axis, Cross(a, b)) < 0.0f ? -angle : angle;
  }
  static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = d.Length();
    // Returning target itself makes the last step land exactly: from 0 towards 10 in steps of 4,
    // the distances are 4, 8, 10.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
  }
  static constexpr Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // Dividing by the squared length lets onNormal have any length. A near-zero one projects to
    // zero, so ProjectOnPlane then returns v unchanged.
    return sq < 1e-15f ? Vec3{} : onNormal * (Dot(v, onNormal) / sq);
  }
  static constexpr Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    return v - Project(v, normal);
  }
  // Expects a unit normal: (1, -1, 0) against Up has dot product -1 and becomes (1, 1, 0).
  static constexpr Vec3 Reflect(const Vec3& dir, const Vec3& normal) {
    return dir - normal * (2.0f * Dot(dir, normal));
  }
  static Vec3 Min(const Vec3& a, const Vec3& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  }
  static Vec3 Max(const Vec3& a, const Vec3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace engine
