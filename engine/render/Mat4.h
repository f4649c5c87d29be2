#pragma once
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

/// A 4 x 4 matrix stored column by column, as OpenGL reads it: m[col * 4 + row].
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }

  /// Translation, then rotation, then scale, applied to a point right to left.
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Vec3 x = r * Vec3{s.x, 0, 0};
    Vec3 y = r * Vec3{0, s.y, 0};
    Vec3 z = r * Vec3{0, 0, s.z};
    return FromAxes(x, y, z, t);
  }

  /// World to camera space for a camera at `eye` turned by `r`: x right, y up, z forward.
  static Mat4 View(const Vec3& eye, const Quat& r) {
    Quat inv = r.Inverse();
    Vec3 t = inv * (-eye);
    Vec3 x = inv * Vec3::Right();
    Vec3 y = inv * Vec3::Up();
    Vec3 z = inv * Vec3::Forward();
    return FromAxes(x, y, z, t);
  }

  /// The matrix whose columns are the axes `x`, `y`, `z` and the translation `t`.
  static Mat4 FromAxes(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& t) {
    Mat4 out;
    out.SetColumn(0, x, 0);
    out.SetColumn(1, y, 0);
    out.SetColumn(2, z, 0);
    out.SetColumn(3, t, 1);
    return out;
  }

  /// Camera space (looking along +z) to clip space; depth -1 at `near`, +1 at `far`.
  /// [Units: degrees for the vertical field of view]
  static Mat4 Perspective(float fovYDeg, float aspect, float near, float far) {
    float f = 1.0f / std::tan(fovYDeg * 0.5f * 3.14159265f / 180.0f);
    Mat4 out;
    for (float& v : out.m) v = 0.0f;
    out.m[0] = f / aspect;
    out.m[5] = f;
    out.m[10] = (far + near) / (far - near);
    out.m[11] = 1.0f;
    out.m[14] = -2.0f * far * near / (far - near);
    return out;
  }

  Mat4 operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * o.m[c * 4 + k];
        out.m[c * 4 + r] = sum;
      }
    }
    return out;
  }

  Vec3 TransformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  /// The point in clip space, divided by w: normalised device coordinates.
  Vec3 Project(const Vec3& p, float* wOut = nullptr) const {
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (wOut) *wOut = w;
    return TransformPoint(p) / w;
  }

  void SetColumn(int c, const Vec3& v, float w) {
    m[c * 4 + 0] = v.x;
    m[c * 4 + 1] = v.y;
    m[c * 4 + 2] = v.z;
    m[c * 4 + 3] = w;
  }
  Vec3 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
};

}  // namespace engine
