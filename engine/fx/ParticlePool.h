#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/fx/EffectSettings.h"

namespace engine {

/// One live particle. World particles in metres; screen particles in screen units.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  /// Particles flying into an anchor follow a curve from where they began, bent by their
  /// first velocity, to the anchor.
  Vec3 start;
  float age = 0.0f;
  float life = 1.0f;
  float size0 = 0.0f;
  float size1 = 0.0f;
  float angle = 0.0f;  ///< [Units: radians]
  float spin = 0.0f;   ///< [Units: radians/s]
  float gravity = 0.0f;
  float drag = 0.0f;
  float fade = 0.5f;
  Color color;
  /// The emitter's shapeSlot.
  uint8_t shape = 0;
  ParticleSpace space = ParticleSpace::World;
  /// Index of the anchor flown into, or -1.
  int8_t anchor = -1;

  float size() const { return size0 + (size1 - size0) * (age / life); }
  /// 1 until the fade begins, then down to 0 at the end of the life.
  float alpha() const;
};

/// Every particle of a world, in a fixed block: emitting and updating never allocate, and a
/// full pool drops the oldest particles for new ones. Its randomness is its own (a xorshift),
/// so effects never move the game's random source.
class ParticlePool {
 public:
  static constexpr size_t kCapacity = 1024;

  /// Emits one emitter's particles at `at` (the emitter's space); `anchor` is the index of
  /// the anchor its particles fly into, or -1.
  void Emit(const EmitterSettings& settings, const Vec3& at, int anchor = -1);
  /// Ages and moves every particle by `dt` seconds; `anchors` are the anchors' places
  /// (screen units), for those flying into one.
  void Update(float dt, const Vec2* anchors, size_t anchorCount);
  void Clear() { count_ = 0; }

  size_t size() const { return count_; }
  const Particle& operator[](size_t i) const { return particles_[i]; }
  const Particle* begin() const { return particles_.data(); }
  const Particle* end() const { return particles_.data() + count_; }
  /// Particles dropped so far because the pool was full.
  uint64_t dropped() const { return dropped_; }

 private:
  float Uniform();  // 0..1
  float Around(float value, float spread) { return value + spread * (2.0f * Uniform() - 1.0f); }
  Vec3 InCone(const Vec3& axis, float halfAngleDegrees);
  Particle& Claim();

  std::array<Particle, kCapacity> particles_{};
  size_t count_ = 0;
  size_t oldest_ = 0;  // where a full pool overwrites next
  uint64_t dropped_ = 0;
  uint32_t state_ = 0x9e3779b9u;
};

}  // namespace engine
