#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

/// The settings panel: effect and music volumes in steps of ten, mute and the vibration
/// switch, each kept in the progress store the moment it changes.
class SettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> soundText;
  engine::Ref<engine::Text> musicText;
  engine::Ref<engine::Text> muteText;
  engine::Ref<engine::Text> vibrateText;
  engine::Ref<engine::Button> soundDown;
  engine::Ref<engine::Button> soundUp;
  engine::Ref<engine::Button> musicDown;
  engine::Ref<engine::Button> musicUp;
  engine::Ref<engine::Button> muteButton;
  engine::Ref<engine::Button> vibrateButton;
  engine::Ref<engine::Button> closeButton;

  /// Volume change of one press. [Units: %]
  static constexpr int kStep = 10;

  void Start() override;

 private:
  void Change(int soundDelta, int musicDelta, bool toggleMute, bool toggleVibration);
  void Show();
};
