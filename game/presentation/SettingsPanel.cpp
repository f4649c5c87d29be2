/*
 * Turns button presses into changes of the stored settings. Each setting button calls Change,
 * which loads the values, alters one, saves them and calls Show to rewrite the labels; the panel
 * keeps no copy of its own, so storage is the one source of what is displayed.
 */
#include "game/presentation/SettingsPanel.h"

#include <string>

#include "game/core/GameSettings.h"
#include "game/core/UIManager.h"

namespace {

void Listen(engine::Button* b, engine::Component* owner, std::function<void()> f) {
  if (b) b->Subscribe(owner, std::move(f));
}

void SetText(engine::Text* t, std::string text) {
  if (t) t->text = std::move(text);
}

}  // namespace

void SettingsPanel::Start() {
  // A press passes zero or false for the settings it leaves alone; here a volume of 50 becomes 50
  // - 10 = 40.
  Listen(soundDown.get(), this, [this] { Change(-kStep, 0, false, false); });
  Listen(soundUp.get(), this, [this] { Change(kStep, 0, false, false); });
  Listen(musicDown.get(), this, [this] { Change(0, -kStep, false, false); });
  Listen(musicUp.get(), this, [this] { Change(0, kStep, false, false); });
  Listen(muteButton.get(), this, [this] { Change(0, 0, true, false); });
  Listen(vibrateButton.get(), this, [this] { Change(0, 0, false, true); });
  Listen(closeButton.get(), this, [this] { UIManager::ins()->closeView(gameObject()); });
  Show();
}

void SettingsPanel::Change(int soundDelta, int musicDelta, bool toggleMute, bool toggleVibration) {
  GameSettings::Values v = GameSettings::Load();
  v.soundVolume += soundDelta;
  v.musicVolume += musicDelta;
  if (toggleMute) v.muted = !v.muted;
  if (toggleVibration) v.vibration = !v.vibration;
  GameSettings::Save(v, world());
  // Show loads the settings again, so the labels give what storage returns, not the local v.
  Show();
}

void SettingsPanel::Show() {
  const GameSettings::Values v = GameSettings::Load();
  SetText(soundText.get(), "SOUND " + std::to_string(v.soundVolume) + "%");
  SetText(musicText.get(), "MUSIC " + std::to_string(v.musicVolume) + "%");
  SetText(muteText.get(), v.muted ? "MUTE: ON" : "MUTE: OFF");
  SetText(vibrateText.get(), v.vibration ? "VIBRATION: ON" : "VIBRATION: OFF");
}
