/*
 * Creates, moves and retires particles in a fixed array whose first `count_` entries are the live
 * ones. Emit claims a slot per particle and draws its random values; Update ages each one and
 * moves it freely or along a curve into its anchor. Removal fills the gap with the last live
 * entry, so an index or reference does not stay with one particle across updates.
 */
#include "engine/fx/ParticlePool.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Needs a unit vector. Up serves as the second vector unless `v` is nearly parallel to it, where
// the cross product would be too short to normalize well.
Vec3 AnyPerpendicular(const Vec3& v) {
  const Vec3 other = std::fabs(v.y) < 0.9f ? Vec3::Up() : Vec3::Right();
  return Vec3::Cross(v, other).Normalized();
}

}  // namespace

float Particle::alpha() const {
  const float t = age / life;
  // With a fade of 0.5, a particle three quarters through its life has alpha 0.5. The first test
  // also prevents a division by zero.
  if (fade <= 0.0f || t < 1.0f - fade) return 1.0f;
  return std::max(0.0f, (1.0f - t) / fade);
}

// The state starts nonzero and these steps never turn a nonzero state into zero, where it would
// stick. The top 24 bits fit a float exactly, so the result stays below 1.
float ParticlePool::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

Vec3 ParticlePool::InCone(const Vec3& axis, float halfAngleDegrees) {
  // Uniform over the cap of the sphere within the half angle.
  const float cosMax = std::cos(halfAngleDegrees * kDegrees);
  // Equal steps of the cosine cover equal areas of a sphere, so directions do not crowd round the
  // axis. A half angle of 180 degrees gives cosines from 1 to -1, the whole sphere.
  const float c = 1.0f - Uniform() * (1.0f - cosMax);
  const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
  const float turn = Uniform() * 2.0f * 3.14159265f;
  const Vec3 u = AnyPerpendicular(axis);
  const Vec3 w = Vec3::Cross(axis, u);
  return axis * c + u * (s * std::cos(turn)) + w * (s * std::sin(turn));
}

// The slot still holds its former particle, so Emit has to set every field.
Particle& ParticlePool::Claim() {
  if (count_ < kCapacity) return particles_[count_++];
  // Full: the oldest slots go first, round the block.
  ++dropped_;
  Particle& p = particles_[oldest_];
  oldest_ = (oldest_ + 1) % kCapacity;
  return p;
}

void ParticlePool::Emit(const EmitterSettings& e, const Vec3& at, int anchor) {
  const bool flat = e.space == ParticleSpace::Screen;
  for (int i = 0; i < e.count; ++i) {
    Particle& p = Claim();
    Vec3 jitter{Around(0, e.area.x), Around(0, e.area.y), Around(0, e.area.z)};
    p.position = at + e.offset + jitter;
    Vec3 dir = InCone(e.direction, e.spread);
    if (flat) {
      // On the screen the cone is a fan in the screen's plane.
      const float a = std::atan2(e.direction.y, e.direction.x) + Around(0, e.spread * kDegrees);
      dir = {std::cos(a), std::sin(a), 0.0f};
      p.position.z = 0.0f;
    }
    p.velocity = dir * std::max(0.0f, Around(e.speed, e.speedSpread));
    p.start = p.position;
    p.age = 0.0f;
    p.life = Around(e.lifetime, e.lifetimeSpread);
    p.size0 = e.size;
    p.size1 = e.sizeEnd;
    p.angle = Uniform() * 2.0f * 3.14159265f;
    p.spin = Around(0, e.spin * kDegrees);
    p.gravity = e.gravity;
    p.drag = e.drag;
    p.fade = e.fade;
    // With three colours, a draw of 0.5 gives 1.5 and so picks index 1.
    p.color = e.colors[std::min(
        e.colors.size() - 1, static_cast<size_t>(Uniform() * static_cast<float>(e.colors.size())))];
    p.shape = e.shapeSlot;
    p.space = e.space;
    p.anchor = static_cast<int8_t>(anchor);
  }
}

void ParticlePool::Update(float dt, const Vec2* anchors, size_t anchorCount) {
  if (dt <= 0.0f) return;
  size_t i = 0;
  while (i < count_) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last one takes the slot; order among particles does not matter.
      p = particles_[--count_];
      if (oldest_ >= count_) oldest_ = 0;
      // `i` stays put, so the particle just moved in is updated in this pass too.
      continue;
    }
    p.angle += p.spin * dt;
    if (p.anchor >= 0 && static_cast<size_t>(p.anchor) < anchorCount) {
      // Out along the first velocity, then into the anchor, faster towards the end.
      const float t = p.age / p.life;
      const Vec3 end{anchors[p.anchor].x, anchors[p.anchor].y, 0.0f};
      const Vec3 bend = p.start + p.velocity * (p.life * 0.5f);
      const float u = t * t;
      // A quadratic curve through `u`, the square of the life spent. At half the life `u` is 0.25,
      // and the weights of start, bend and end are 0.5625, 0.375 and 0.0625.
      p.position = p.start * ((1 - u) * (1 - u)) + bend * (2 * u * (1 - u)) + end * (u * u);
    } else {
      p.velocity.y -= p.gravity * dt;
      // The limit lets a long step stop the particle but not turn it round: a drag of 20 over 0.1
      // s would give a factor of -1.
      p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
      p.position += p.velocity * dt;
    }
    ++i;
  }
}

}  // namespace engine
