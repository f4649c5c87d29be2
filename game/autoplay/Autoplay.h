#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/PointerSource.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/random/Random.h"

namespace engine {
class Button;
class World;
}  // namespace engine
class GameController;
class Player;

/// Plays the user's side of a match through the pointer, as a person would: touches to start,
/// drags the joystick to run from the dog or to face a target, lets go to throw once the sight
/// turns green, and presses a result panel's button to go on once it shows. It only looks at the
/// match (where figures are, what the marks show) and never calls game code to act. Its own random
/// source keeps the game's draws untouched. While a full-screen advert covers the screen it
/// does nothing, as a person sees only the advert, and looks at the game a moment again after.
class Autoplay final : public engine::PointerSource {
 public:
  struct Settings {
    /// Seconds of hesitation before the first touch of a level. [Units: s]
    float startDelayMin = 0.4f;
    float startDelayMax = 1.2f;
    /// Seconds between seeing a green sight and letting go. [Units: s]
    float releaseDelayMin = 0.05f;
    float releaseDelayMax = 0.3f;
    /// Seconds between a throw and the next touch. [Units: s]
    float retouchDelay = 0.25f;
    /// Stay this far from the arena's edge. [Units: m]
    float wallMargin = 3.0f;
    /// Drag length as a share of the joystick ring. [Limit: 0..1]
    float dragShare = 0.9f;
    /// Stick wobble, in radians, so no two runs steer alike.
    float wobble = 0.25f;
    /// Seconds between a panel's button appearing and the click on it. [Units: s]
    float clickDelayMin = 0.3f;
    float clickDelayMax = 0.9f;
  };

  Autoplay(engine::World& world, uint64_t seed);
  Autoplay(engine::World& world, uint64_t seed, const Settings& settings);

  void Poll(int64_t frame, std::vector<engine::PointerEvent>& out) override;

  /// Pointer events produced so far (down, move, up).
  int64_t eventCount() const { return events_; }

 private:
  enum class Hand { Up, Down };

  void Emit(std::vector<engine::PointerEvent>& out, engine::PointerPhase phase, engine::Vec2 at);
  /// A result panel's way on, once it shows: the button a person would press, else none.
  engine::Button* PanelButton() const;
  /// Looks the panels and the match up again if the scene's structure changed since the last
  /// look: searching the whole scene every frame cost a tenth of a headless run.
  void LookAround();
  /// Presses the button of a result panel like a finger would; true while a panel is up.
  bool ClickPanel(int64_t frame, std::vector<engine::PointerEvent>& out);
  engine::Vec3 Steer(const GameController& match, const Player& self, bool holding) const;
  engine::Vec3 AwayFromWalls(const engine::Vec3& at, engine::Vec3 dir) const;
  bool SightIsGreen(const Player& self) const;
  float Seconds(int64_t frames) const;
  /// The thumb's resting place and the screen's width, in this screen's pixels.
  engine::Vec2 PressPoint() const;
  float ScreenWidth() const;

  engine::World& world_;
  engine::Random random_;
  Settings settings_;
  Hand hand_ = Hand::Up;
  engine::Vec2 pressAt_;
  int64_t waitUntil_ = -1;
  int64_t releaseAt_ = -1;
  const GameController* match_ = nullptr;  // the level the waits were planned for
  int64_t events_ = 0;
  float wobbleAngle_ = 0.0f;
  engine::Vec3 arenaMin_;
  engine::Vec3 arenaMax_;
  bool covered_ = false;  // a full-screen advert covered the screen at the last poll
  const engine::Button* seenButton_ = nullptr;  // the panel button being waited on
  int64_t clickAt_ = -1;
  // What the last look found; valid while the scene's structure version is `lookedAt_`.
  uint64_t lookedAt_ = ~uint64_t{0};
  bool panelUp_ = false;
  engine::Button* rewardButton_ = nullptr;  // the open panel's active reward button
  engine::Button* nextButton_ = nullptr;    // and its active way on
  const GameController* foundMatch_ = nullptr;
};
