#include "engine/puppet/FitRotation.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A symmetric 3x3 matrix: diagonal d, off-diagonal (xy, xz, yz).
struct Sym3 {
  Vec3 d, o;
  // Solves M x = b when M is positive definite; false otherwise.
  bool SolvePositive(const Vec3& b, Vec3& x) const {
    float m1 = d.x;
    float m2 = d.x * d.y - o.x * o.x;
    float c0 = d.y * d.z - o.z * o.z;  // cofactors, for the inverse
    float c1 = o.y * o.z - o.x * d.z;
    float c2 = o.x * o.z - o.y * d.y;
    float det = d.x * c0 + o.x * c1 + o.y * c2;
    if (m1 <= 0.0f || m2 <= 0.0f || det <= 1e-12f) return false;
    float c4 = d.x * d.z - o.y * o.y;
    float c5 = o.x * o.y - d.x * o.z;
    float c8 = m2;
    x = Vec3{c0 * b.x + c1 * b.y + c2 * b.z, c1 * b.x + c4 * b.y + c5 * b.z,
             c2 * b.x + c5 * b.y + c8 * b.z} /
        det;
    return true;
  }
};

}  // namespace

Quat FitRotation(std::span<const Vec3> from, std::span<const Vec3> to, Quat guess, int iterations) {
  // The sum to[i] from[i]^T, by columns; R is the rotation part of this matrix.
  Vec3 column[3]{};
  size_t n = std::min(from.size(), to.size());
  for (size_t i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j) column[j] += to[i] * from[i][j];
  }
  const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  Quat q = guess;
  for (int it = 0; it < iterations; ++it) {
    // With R's columns r: the fit is sum r . a; turning R by a small w adds w . torque and
    // loses half of w^T H w, H = alignment I - sym(sum r a^T).
    Vec3 torque;
    float alignment = 0.0f;
    Sym3 h;
    for (int j = 0; j < 3; ++j) {
      Vec3 r = q * axes[j];
      const Vec3& a = column[j];
      torque += Vec3::Cross(r, a);
      alignment += Vec3::Dot(r, a);
      h.d -= Vec3{r.x * a.x, r.y * a.y, r.z * a.z};
      h.o -= Vec3{r.x * a.y + r.y * a.x, r.x * a.z + r.z * a.x, r.y * a.z + r.z * a.y} * 0.5f;
    }
    // Newton's step where the fit curves like a maximum; elsewhere a cautious step uphill,
    // scaled by how well the vectors line up already. A small floor keeps axes that the
    // vectors leave open from taking the rounding noise.
    float floor = 1e-4f * std::fabs(alignment) + 1e-9f;
    h.d += Vec3{alignment + floor, alignment + floor, alignment + floor};
    Vec3 turn;
    if (!h.SolvePositive(torque, turn)) turn = torque / (std::fabs(alignment) + 1e-9f);
    float angle = std::min(turn.Length(), 1.0f);  // the quadratic model is poor beyond that
    if (angle < 1e-7f) break;
    q = (Quat::AngleAxis(angle * mathf::kRad2Deg, turn) * q).Normalized();
  }
  return q;
}

}  // namespace engine
