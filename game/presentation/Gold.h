#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class EventArgs;

/// The HUD's gold counter, and the coins that fly into it.
class Gold : public engine::Component {
 public:
  engine::Ref<engine::Text> goldText;
  /// The gold icon: the template and the destination of flying coins.
  engine::Ref<engine::Image> goldImage;
  /// The amount shown, or about to be shown once the coins in flight land.
  int goldCount = 0;

  /// Seconds a coin flies. [Units: s]
  static constexpr float kCoinFlight = 0.5f;

  void Start() override;
  void OnDestroy() override;
  void OnAddGold(EventArgs& evt);
  /// A coin flies from a point to the counter and adds one gold. The point is the first
  /// argument that is a world position (3-vector), else the first screen point (2-vector).
  void OnShowGold(EventArgs& evt);

 private:
  void Show(int amount);
};
