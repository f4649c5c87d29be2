#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

class EventArgs;

/// The steering hint: a finger that swipes left and right for ever, shown for a while after
/// "GAME_TOUCH", and two more hint images.
class Guide : public engine::Component {
 public:
  engine::Ref<engine::Image> navImage;
  engine::Ref<engine::Image> upImage;
  engine::Ref<engine::Image> downImage;
  engine::Ref<engine::Image> fingerImage;
  engine::Sequence seq;

  /// Seconds the hint stays after it is shown. [Units: s]
  static constexpr float kShowTime = 2.0f;

  void Start() override;
  void OnDestroy() override;
  void OnTouchUp(EventArgs& evt);
  void Show();
  void Hide();
  void StopTips();
  void stopTween();
};
