#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class GameUI;
namespace engine {
class Image;
class RectTransform;
class Transform;
}  // namespace engine

/// Keeps the off-screen markers readable. Each marker's own transform stays where the player
/// or the dog put it (at the edge, at the figure's height, turned to point outwards); what this
/// moves is the marker's "Pin", the part that is drawn: markers on one edge are spread so that
/// none covers another, every pin stays on screen between the bottom and the HUD's top band,
/// and a pin's "Face" is turned back upright. On a screen shorter than a portrait phone's (720
/// canvas units, a landscape one) the markers and the user's marker are drawn smaller, at the
/// size the shorter side gives, as the rest of the HUD is. Runs after the per-frame hooks have
/// placed the markers, before the canvas is laid out.
class MarkerSpread : public engine::Component {
 public:
  /// Distance between two pins' centres on one edge. [Units: canvas units] [Limit: > 0]
  float spacing = 84.0f;
  /// Pins keep this far below the screen's top, clear of the count and the gold box.
  /// [Units: canvas units]
  float topMargin = 190.0f;
  /// And this far above its bottom. [Units: canvas units]
  float bottomMargin = 60.0f;
  /// The canvas height below which everything shrinks. [Units: canvas units]
  float fullHeight = 720.0f;

  void Start() override;
  void LateUpdate() override;

 private:
  struct Pin {
    engine::RectTransform* pin = nullptr;
    engine::Transform* face = nullptr;
    float turn = 0.0f;    // the marker's own turn on the canvas [Units: degrees]
    float wanted = 0.0f;  // the height its figure asks for [Units: canvas units]
    float placed = 0.0f;  // where it goes
    engine::Transform* root = nullptr;
  };
  struct Run {
    int first = 0;
    int count = 0;
    float sum = 0.0f;  // sum of each member's wanted height less its offset in the run
    float start = 0.0f;
  };

  // A marker's parts, found by name once per change of the scene's structure.
  struct Parts {
    engine::Transform* root = nullptr;
    engine::RectTransform* at = nullptr;
    engine::RectTransform* pin = nullptr;
    engine::Transform* face = nullptr;
  };

  void FindParts(const GameUI& hud);
  void AddParts(engine::Image* marker);
  void Collect(const Parts& parts);
  void Spread(int first, int count, float low, float high, float step);

  engine::Ref<GameUI> hud_;
  std::vector<Parts> parts_;
  uint64_t partsVersion_ = ~uint64_t{0};
  std::vector<Pin> pins_;
  std::vector<Run> runs_;
};
