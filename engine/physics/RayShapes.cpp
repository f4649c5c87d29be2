#include "engine/physics/RayShapes.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kTinyDir = 1e-12f;  // squared length below which a direction counts as none

bool Accept(float t, float maxDistance) { return t > 0.0f && t <= maxDistance; }

// Entry into a sphere at `c`; false when the ray misses it or starts inside or on it.
bool EnterSphere(const Vec3& origin, const Vec3& dir, const Vec3& c, float radius, float& t) {
  Vec3 m = origin - c;
  float b = Vec3::Dot(m, dir);
  float k = m.SqrLength() - radius * radius;
  if (k <= 0.0f || b >= 0.0f) return false;  // inside, on it, or heading away
  float disc = b * b - k;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return true;
}

}  // namespace

bool RayBox(const Vec3& origin, const Vec3& dir, const Vec3& h, float maxDistance, ShapeHit& hit) {
  if (dir.SqrLength() < kTinyDir) return false;
  float enter = -INFINITY, exit = INFINITY;
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    float o = origin[i], d = dir[i];
    if (d == 0.0f) {
      if (o < -h[i] || o > h[i]) return false;  // parallel and outside this slab
      continue;
    }
    float inv = 1.0f / d;
    float t0 = (-h[i] - o) * inv, t1 = (h[i] - o) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, enterAxis = i;
    if (t1 < exit) exit = t1;
  }
  if (enterAxis < 0 || enter > exit || !Accept(enter, maxDistance)) return false;
  hit.distance = enter;
  hit.normal = Vec3::Zero();
  hit.normal[enterAxis] = dir[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool RaySphere(const Vec3& origin, const Vec3& dir, float radius, float maxDistance,
               ShapeHit& hit) {
  if (dir.SqrLength() < kTinyDir) return false;
  float t;
  if (!EnterSphere(origin, dir, Vec3::Zero(), radius, t) || !Accept(t, maxDistance)) return false;
  hit.distance = t;
  hit.normal = (origin + dir * t) / radius;
  return true;
}

bool RayCapsule(const Vec3& origin, const Vec3& dir, int axis, float halfSegment, float radius,
                float maxDistance, ShapeHit& hit) {
  if (dir.SqrLength() < kTinyDir) return false;
  // Starting inside or on the capsule: no hit.
  Vec3 nearest;
  nearest[axis] = std::fmax(-halfSegment, std::fmin(halfSegment, origin[axis]));
  if ((origin - nearest).SqrLength() <= radius * radius) return false;

  // Outside every part, the first entry into the union is the first entry into any part:
  // the side wall within the segment, or one of the cap spheres.
  float best = INFINITY;
  Vec3 normal;
  Vec3 o = origin, d = dir;
  o[axis] = 0.0f;
  d[axis] = 0.0f;
  float a = d.SqrLength();
  if (a > kTinyDir) {
    float b = Vec3::Dot(o, d), c = o.SqrLength() - radius * radius;
    float disc = b * b - a * c;
    if (disc < 0.0f) return false;  // misses the infinite cylinder, so the caps too
    float t = (-b - std::sqrt(disc)) / a;
    float along = origin[axis] + dir[axis] * t;
    if (t > 0.0f && along >= -halfSegment && along <= halfSegment) {
      best = t;
      normal = (o + d * t) / radius;
    }
  }
  for (float side : {-halfSegment, halfSegment}) {
    Vec3 c;
    c[axis] = side;
    float t;
    if (EnterSphere(origin, dir, c, radius, t) && t < best) {
      best = t;
      normal = (origin + dir * t - c) / radius;
    }
  }
  if (!Accept(best, maxDistance)) return false;
  hit.distance = best;
  hit.normal = normal;
  return true;
}

bool RayShapeTest(const RayShape& s, const Vec3& origin, const Vec3& dir, float maxDistance,
                  ShapeHit& hit) {
  switch (s.kind) {
    case RayShape::Kind::Box:
      return RayBox(origin, dir, s.halfExtents, maxDistance, hit);
    case RayShape::Kind::Sphere:
      return RaySphere(origin, dir, s.radius, maxDistance, hit);
    case RayShape::Kind::Capsule:
      return RayCapsule(origin, dir, s.axis, s.halfSegment, s.radius, maxDistance, hit);
    case RayShape::Kind::None:
      break;
  }
  return false;
}

}  // namespace engine
