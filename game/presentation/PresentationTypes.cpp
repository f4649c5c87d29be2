/*
 * Gives the type registry a string name for each component here and ties string keys to its
 * members, so that data can fill them by name. The keys are literals of their own, so renaming a
 * C++ member does not rename its key. Some numbers carry a limit: Above where zero must be kept
 * out, Between where zero is acceptable.
 */
#include "game/presentation/PresentationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/presentation/CameraContoroller.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/CountDown.h"
#include "game/presentation/FailSettle.h"
#include "game/presentation/GameUI.h"
#include "game/presentation/Gold.h"
#include "game/presentation/Guide.h"
#include "game/presentation/MarkerSpread.h"
#include "game/presentation/SettingsPanel.h"
#include "game/presentation/Settle.h"
#include "game/presentation/TextCountDown.h"

namespace {

using engine::FieldLimit;

constexpr FieldLimit kRate = FieldLimit::Between(0, 1000);

}  // namespace

void RegisterPresentationTypes(engine::TypeRegistry& registry) {
  // A screen's height over its width: a lens cannot be adapted to a screen without height.
  registry.Register<CameraContoroller>("CameraContoroller")
      .Field("rate1", &CameraContoroller::rate1, FieldLimit::Above(0, 100));
  // The four speeds share one range; followTarget is a reference and takes no limit.
  registry.Register<CameraFollow>("CameraFollow")
      .Field("followSpeed", &CameraFollow::followSpeed, kRate)
      .Field("speedRX", &CameraFollow::speedRX, kRate)
      .Field("speedRY", &CameraFollow::speedRY, kRate)
      .Field("speedRZ", &CameraFollow::speedRZ, kRate)
      .Field("followTarget", &CameraFollow::followTarget);
  // Registered without fields, so there is nothing to set on it by name.
  registry.Register<CountDown>("CountDown");
  // LateUpdate divides by fullHeight, so zero is kept out; a margin of zero merely lets pins reach
  // that edge of the panel.
  registry.Register<MarkerSpread>("MarkerSpread")
      .Field("spacing", &MarkerSpread::spacing, FieldLimit::Above(0, 1000))
      .Field("topMargin", &MarkerSpread::topMargin, FieldLimit::Between(0, 1000))
      .Field("bottomMargin", &MarkerSpread::bottomMargin, FieldLimit::Between(0, 1000))
      .Field("fullHeight", &MarkerSpread::fullHeight, FieldLimit::Above(0, 100000));
  // A reference left unset costs just that label or button, because the panel tests each one
  // before using it.
  registry.Register<SettingsPanel>("SettingsPanel")
      .Field("soundText", &SettingsPanel::soundText)
      .Field("musicText", &SettingsPanel::musicText)
      .Field("muteText", &SettingsPanel::muteText)
      .Field("vibrateText", &SettingsPanel::vibrateText)
      .Field("soundDown", &SettingsPanel::soundDown)
      .Field("soundUp", &SettingsPanel::soundUp)
      .Field("musicDown", &SettingsPanel::musicDown)
      .Field("musicUp", &SettingsPanel::musicUp)
      .Field("muteButton", &SettingsPanel::muteButton)
      .Field("vibrateButton", &SettingsPanel::vibrateButton)
      .Field("closeButton", &SettingsPanel::closeButton);
  registry.Register<Gold>("Gold")
      .Field("goldText", &Gold::goldText)
      .Field("goldImage", &Gold::goldImage);
  registry.Register<Guide>("Guide")
      .Field("navImage", &Guide::navImage)
      .Field("upImage", &Guide::upImage)
      .Field("downImage", &Guide::downImage)
      .Field("fingerImage", &Guide::fingerImage);
  // Update divides by time, and zero would make the first frame compute 0/0. The progress in delta
  // and the text found in Start are running state, so they are not fields.
  registry.Register<TextCountDown>("TextCountDown")
      .Field("toNum", &TextCountDown::toNum)
      .Field("startNum", &TextCountDown::startNum)
      .Field("time", &TextCountDown::time, FieldLimit::Above(0, 3600))
      .Field("isUpdate", &TextCountDown::isUpdate);
  // cur_totalGold is left out because Awake overwrites it with kReward, and the continue button
  // because Start looks it up by name.
  registry.Register<Settle>("Settle")
      .Field("topImage", &Settle::topImage)
      .Field("goldTemplate", &Settle::goldTemplate)
      .Field("rewardImage", &Settle::rewardImage)
      .Field("levelText", &Settle::levelText)
      .Field("nextButton", &Settle::nextButton)
      .Field("totalGoldText", &Settle::totalGoldText)
      .Field("gold_pos", &Settle::gold_pos);
  registry.Register<FailSettle>("FailSettle")
      .Field("topImage", &FailSettle::topImage)
      .Field("levelText", &FailSettle::levelText)
      .Field("nextButton", &FailSettle::nextButton)
      .Field("flagImage", &FailSettle::flagImage);
  // MarkerSpread also reads titleImage and arrowDogImage, through the GameUI on its own game
  // object.
  registry.Register<GameUI>("GameUI")
      .Field("LevelText", &GameUI::LevelText)
      .Field("startImage", &GameUI::startImage)
      .Field("joystick", &GameUI::joystick)
      .Field("titleImage", &GameUI::titleImage)
      .Field("arrowImage", &GameUI::arrowImage)
      .Field("arrowDogImage", &GameUI::arrowDogImage)
      .Field("CountText", &GameUI::CountText)
      .Field("settingsButton", &GameUI::settingsButton);
}
