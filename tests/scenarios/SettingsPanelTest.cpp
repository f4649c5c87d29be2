// The settings panel, worked with taps as a user would: it opens from the main panel without
// starting the match, its choices are kept in the progress store and take effect at once.
#include <gtest/gtest.h>

#include "engine/audio/AudioServer.h"
#include "engine/run/RunContext.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameSettings.h"
#include "game/services/Vibrator.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  // Taps the element that a press at `px` hits, after checking it is the one named.
  void TapOn(engine::Vec2 px, std::string_view name) {
    auto* ui = s.world().GetService<engine::UiSystem>();
    ui->LayoutAll();
    engine::RectTransform* hit = ui->Raycast(px);
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->gameObject()->name(), name);
    s.pointer().Down(s.frame() + 1, px).Up(s.frame() + 2, px);
    s.Step(3);
  }
  int Stored(const std::string& key) {
    return engine::RunContext::Current().prefs().GetInt(key, -1);
  }

  Scenario s{1};
  // Screen pixels (1080 x 1920 from the bottom left) of the panels' buttons, laid out for
  // a canvas 720 units wide.
  static constexpr engine::Vec2 kGear{93, 1809};
  static constexpr engine::Vec2 kSoundDown{540 - 330, 960 + 285};
  static constexpr engine::Vec2 kMusicUp{540 + 330, 960 + 105};
  static constexpr engine::Vec2 kMute{540, 960 - 90};
  static constexpr engine::Vec2 kVibrate{540, 960 - 270};
  static constexpr engine::Vec2 kClose{540, 960 - 480};
};

TEST_F(Settings, ChoicesAreKeptAppliedAndNoneStartsTheMatch) {
  ASSERT_TRUE(s.loaded());
  s.Step(2);
  Vibrator::SetVibrator();
  ASSERT_EQ(s.Lines("vibrate").size(), 1u);  // on until switched off
  TapOn(kGear, "SettingsButton");
  ASSERT_EQ(s.Lines("panel").size(), 2u);  // the main panel, then this one
  EXPECT_NE(s.Lines("panel").back().find("UI/SettingsPanel"), std::string::npos);

  engine::AudioServer& audio = s.engine().audio();
  struct Step {
    engine::Vec2 at;
    const char* button;
    int sound, music, mute, vibrate;  // stored afterwards (-1: never written)
  };
  const Step steps[] = {
      {kSoundDown, "SoundDown", 70, -1, -1, -1}, {kSoundDown, "SoundDown", 60, -1, -1, -1},
      {kMusicUp, "MusicUp", 60, 60, -1, -1},     {kMute, "Mute", 60, 60, 1, -1},
      {kVibrate, "Vibrate", 60, 60, 1, 0},       {kMute, "Mute", 60, 60, 0, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.button);
    TapOn(st.at, st.button);
    EXPECT_EQ(Stored(GameSettings::SoundVolumeKey()), st.sound);
    EXPECT_EQ(Stored(GameSettings::MusicVolumeKey()), st.music);
    EXPECT_EQ(Stored(GameSettings::MuteKey()), st.mute);
    EXPECT_EQ(Stored(GameSettings::VibrateKey()), st.vibrate);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), st.sound / 100.0f);
    EXPECT_EQ(audio.muted(), st.mute == 1);
  }
  EXPECT_FALSE(s.controller()->isStart) << "a tap on the panel started the match";
  TapOn(kClose, "Close");
  EXPECT_NE(s.Lines("panel").back().find("\"op\":\"close\""), std::string::npos);
  EXPECT_FALSE(s.controller()->isStart);

  // Vibration is off: a wall hit or a throw asks the phone for nothing.
  engine::RunContext::Current().trace().ClearCaptured();
  Vibrator::SetVibrator();
  EXPECT_TRUE(s.Lines("vibrate").empty());

  s.Tap();
  EXPECT_TRUE(s.controller()->isStart);
}

TEST_F(Settings, VolumesStopAtTheirEnds) {
  ASSERT_TRUE(s.loaded());
  engine::RunContext::Current().prefs().SetInt(GameSettings::SoundVolumeKey(), 5);
  s.Step(2);
  TapOn(kGear, "SettingsButton");
  TapOn(kSoundDown, "SoundDown");
  EXPECT_EQ(Stored(GameSettings::SoundVolumeKey()), 0);
  for (int i = 0; i < 8; ++i) TapOn(kMusicUp, "MusicUp");
  EXPECT_EQ(Stored(GameSettings::MusicVolumeKey()), 100);
}

}  // namespace
