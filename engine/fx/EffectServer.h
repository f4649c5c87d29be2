#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fx/CameraShake.h"
#include "engine/fx/EffectBank.h"
#include "engine/fx/ParticlePool.h"
#include "engine/fx/SquashKicks.h"
#include "engine/scene/World.h"

namespace engine {

class GameObject;

/// What a world shows of the moments of its game, beside their sound: the game plays a named
/// effect at an object, and the server sprays its particles, shakes the drawn view and squashes
/// the figure, from the settings of its bank. Presentation only: it reads the scene and writes
/// nothing any other part reads, and its randomness is its own. Without a bank (headless runs)
/// playing does nothing.
class EffectServer final : public FrameSystem {
 public:
  static constexpr size_t kMaxAnchors = 4;
  /// Different particle shapes a bank may name; more draw as the last one.
  static constexpr size_t kMaxShapes = 16;

  /// Registers in Phase::Render (before the frame is drawn) and as the world's effect service.
  void Attach(World& world);
  void Detach(World& world);

  /// The effects to play, copied; an empty bank turns effects off.
  void SetBank(const EffectBank& bank);
  bool hasBank() const { return !bank_.effects().empty(); }

  /// Plays the effect `name` at `at`'s place (the world's origin without one); an effect the
  /// bank lacks shows nothing.
  void Play(std::string_view name, const GameObject* at);
  /// Plays the effect at a place in the scene, squashing nothing.
  void PlayAt(std::string_view name, const Vec3& place);
  /// A named place on the screen that particles may fly into, in pixels from the bottom-left
  /// (the gold counter); set again whenever it moves. A name beyond kMaxAnchors is ignored.
  void SetAnchor(std::string_view name, const Vec2& pixels);
  void ClearAnchor(std::string_view name);

  void Tick(World& world, float dt) override;

  const ParticlePool& particles() const { return particles_; }
  /// The shapes' names, by a particle's `shape`.
  const std::vector<std::string>& shapes() const { return shapes_; }
  const CameraShake& shake() const { return shake_; }
  const SquashKicks& squashes() const { return squashes_; }
  /// Drops every particle, shake and squash (a level built anew).
  void Clear();

 private:
  struct Anchor {
    std::string name;
    Vec2 pixels;
    bool set = false;
  };
  void Emit(const EffectSettings& fx, const Vec3& place);
  int AnchorIndex(std::string_view name) const;

  World* world_ = nullptr;
  EffectBank bank_;
  std::vector<std::string> shapes_;
  ParticlePool particles_;
  CameraShake shake_;
  SquashKicks squashes_;
  std::array<Anchor, kMaxAnchors> anchors_{};
  std::array<Vec2, kMaxAnchors> anchorUnits_{};
};

}  // namespace engine
