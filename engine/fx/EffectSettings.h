#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

/// Where a particle lives: in the scene (metres, drawn through the camera), or on the screen
/// in units of a thousandth of its height (x from the left, y up), so a burst looks the same
/// on every screen size.
enum class ParticleSpace : uint8_t { World, Screen };

/// Screen units across the height of the screen.
inline constexpr float kScreenUnits = 1000.0f;

/// One spray of particles of an effect. Ranges are a value and its spread either way.
struct EmitterSettings {
  int count = 8;  ///< [Limit: 0..256]
  ParticleSpace space = ParticleSpace::World;
  /// What a particle looks like: the name of a UI sprite shape ("circle", "ring", or one the
  /// program registers); a name the UI does not know draws a square.
  std::string shape = "circle";
  /// The shape's place in the server's list of shapes, set when the server takes the bank.
  uint8_t shapeSlot = 0;
  float lifetime = 0.6f;  ///< [Units: s]
  float lifetimeSpread = 0.2f;
  float speed = 2.0f;  ///< [Units: m/s or screen units/s]
  float speedSpread = 1.0f;
  /// The middle of the cone the particles leave in, and its half angle. [Units: degrees]
  Vec3 direction = Vec3::Up();
  float spread = 180.0f;
  /// Added to the effect's place; world emitters in metres, screen ones in screen units.
  Vec3 offset;
  /// Half the size of the box the particles start in, around the place.
  Vec3 area;
  /// Screen emitters: the place as fractions of the screen (0..1 each way); none = the
  /// object's place seen through the camera.
  bool hasScreenAt = false;
  Vec2 screenAt;
  float gravity = 0.0f;  ///< pull downwards [Units: per s²]
  float drag = 0.0f;     ///< share of the speed lost per second
  float size = 0.3f;     ///< diameter at birth [Units: m or screen units]
  float sizeEnd = 0.0f;  ///< diameter at the end of its life
  float spin = 0.0f;     ///< turn rate, either way at random [Units: degrees/s]
  /// Share of the life at its end over which the particle fades out.
  float fade = 0.5f;
  /// Colours to pick from, one per particle.
  std::vector<Color> colors{Color::White()};
  /// Screen emitters: the anchor the particles fly into over their life (the game names its
  /// anchors, "gold" for the gold counter); empty = they fly free. Without the anchor on the
  /// screen nothing is emitted.
  std::string to;
};

/// What one moment of the game shows: sprays of particles, a shake of the view, and a squash
/// and stretch of the figure it happens to.
struct EffectSettings {
  std::string name;
  std::vector<EmitterSettings> emitters;
  /// How far the view shakes at first and for how long. [Units: m, s]
  float shake = 0.0f;
  float shakeTime = 0.3f;
  /// Drawn height of the figure at the kick's peak, as a share more (stretch) or less
  /// (squash, negative); the figure springs back over squashTime. [Units: share, s]
  float squash = 0.0f;
  float squashTime = 0.3f;
};

}  // namespace engine
