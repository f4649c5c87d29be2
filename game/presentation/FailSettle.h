#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// The fail panel: shows the level that was lost and, after its intro, lets the user try it
/// again.
class FailSettle : public engine::Component {
 public:
  engine::Ref<engine::Image> topImage;
  engine::Ref<engine::Text> levelText;
  /// The continue button, inactive until the intro ends.
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Image> flagImage;

  void Start() override;

 private:
  void OnContinue();
};
