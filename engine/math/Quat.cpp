/*
 * Builds, blends and reads back rotations held as quaternions. Euler is composed from three
 * AngleAxis turns, while LookRotation makes three perpendicular axes and has FromBasis convert
 * them. Slerp and RotateTowards both end in SlerpUnclamped, which normalizes its result. Input
 * without a usable direction gives the identity.
 */
#include "engine/math/Quat.h"

#include <cmath>

namespace engine {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  if (n.SqrLength() == 0.0f) return Identity();
  float half = degrees * mathf::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = AngleAxis(xDeg, Vec3::Right());
  Quat qy = AngleAxis(yDeg, Vec3::Up());
  Quat qz = AngleAxis(zDeg, Vec3::Forward());
  // The rightmost turn acts first. EulerAngles takes the angles apart in this same order, so the
  // two must change together.
  return qy * qx * qz;
}

static Quat FromBasis(const Vec3& xa, const Vec3& ya, const Vec3& za) {
  // Columns of the rotation matrix are the basis axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is large enough to divide by; s is four times
  // that component. A half turn about y has trace -1 and m11 = 1, so the third branch gets s = 4
  // and y = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() == 0.0f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrLength() < 1e-10f) {
    // Looking along up: any right axis perpendicular to forward will do.
    r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f);
  }
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.Normalized();
  Vec3 b = to.Normalized();
  if (a.SqrLength() == 0.0f || b.SqrLength() == 0.0f) return Identity();
  float d = Vec3::Dot(a, b);
  // Opposite directions have a zero cross product and would leave nothing to normalize below, so
  // this makes a half turn about an axis perpendicular to a. Up takes over when a lies along
  // Right.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // This is the half-angle quaternion up to scale: at 90 degrees c has length 1 and w is 1, which
  // normalizes to 0.7071 each.
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  if (d >= 1.0f - 1e-7f) return 0.0f;
  return 2.0f * std::acos(d) * mathf::kRad2Deg;
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosom = Dot(a, b);
  if (cosom < 0.0f) {  // shorter arc
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // Close rotations make sinom nearly zero, so linear weights replace the division by it.
  if (cosom > 0.9995f) {
    s0 = 1.0f - t;
    s1 = t;
  } else {
    float omega = std::acos(cosom);
    float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
      .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
  return SlerpUnclamped(a, b, mathf::Clamp01(t));
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Also keeps the division below from being by zero. With 90 degrees to go and maxDegrees 30, t
  // is 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::EulerAngles() const {
  Quat q = Normalized();
  // Rotation matrix entries needed for the y-x-z decomposition.
  float r02 = 2.0f * (q.x * q.z + q.w * q.y);
  float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  float r10 = 2.0f * (q.x * q.y + q.w * q.z);
  float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  float r20 = 2.0f * (q.x * q.z - q.w * q.y);
  float sx = mathf::Clamp(-r12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Near a pitch of 90 degrees up or down, y and z turn about the same line and cannot be told
  // apart, so the whole turn goes to y.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    ey = std::atan2(-r20, r00);
    ez = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = mathf::WrapAngle360(rad * mathf::kRad2Deg);
    // Snap tiny negatives that wrap to 359.9999 back to 0.
    return d > 359.9995f ? 0.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
