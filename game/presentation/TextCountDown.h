#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

/// A world-space text that counts up to a distance in "cm" and then sends a coin to the gold
/// counter ("GAME_SHOWGOLD").
class TextCountDown : public engine::Component {
 public:
  float toNum = 0.0f;  ///< the text ends at ten times this
  float startNum = 0.0f;
  float time = 1.0f;  ///< [Units: s]
  bool isUpdate = true;
  float delta = 0.0f;  ///< seconds counted so far
  engine::Ref<engine::Text> text;

  void Start() override;
  void Update() override;

  /// The value with exactly one decimal, followed by "cm".
  static std::string Format(float value);
};
