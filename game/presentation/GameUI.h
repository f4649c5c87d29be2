#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

class EventArgs;

/// The in-game HUD on the main panel: the level label between matches, the players left during
/// one, an off-screen arrow per player and one for the dog, and the joystick for the user's
/// player at the match start.
class GameUI : public engine::Component {
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Image> startImage;
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::Image> titleImage;
  /// Template of the players' arrows: each match clones it once per player.
  engine::Ref<engine::Image> arrowImage;
  engine::Ref<engine::Image> arrowDogImage;
  engine::Ref<engine::Text> CountText;
  /// Opens the settings panel; shown between matches only.
  engine::Ref<engine::Button> settingsButton;
  std::vector<engine::Ref<engine::Image>> arrwoList;
  int count = 0;
  engine::Sequence seq;
  engine::Sequence seq1;

  void Start() override;
  void OnDestroy() override;

  void onGameStart(EventArgs& evt);
  void OnEnemyDead(EventArgs& evt);
  void OnGameNext(EventArgs& evt);

 private:
  void SetCountText();
  void SetLevelText();
};
