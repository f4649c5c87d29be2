#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// The win panel: pays the level's gold at once, offers three times as much for a rewarded
/// advert, and after its intro lets the user go on to the next level.
class Settle : public engine::Component {
 public:
  engine::Ref<engine::Image> topImage;
  engine::Ref<engine::Image> goldTemplate;
  engine::Ref<engine::Image> rewardImage;
  engine::Ref<engine::Text> levelText;
  /// The rewarded-advert button, with the children "TotalGoldText" and "GreyMask".
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Text> totalGoldText;
  std::vector<engine::Vec2> gold_pos;
  int cur_totalGold = 100;

  /// The base reward of a won level.
  static constexpr int kReward = 105;
  /// Seconds from the button reveal to the continue button. [Units: s]
  static constexpr float kContinueDelay = 2.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void PlayGoldEffect();

 private:
  void Reveal();
  void OnRewarded();
  void Reward();
  void OnContinue();

  engine::Ref<engine::Button> continueButton_;
};
