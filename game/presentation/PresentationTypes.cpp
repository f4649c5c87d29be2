#include "game/presentation/PresentationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/presentation/CameraContoroller.h"
#include "game/presentation/CountDown.h"
#include "game/presentation/GameUI.h"

void RegisterPresentationTypes(engine::TypeRegistry& registry) {
  registry.Register<CameraContoroller>("CameraContoroller")
      .Field("rate1", &CameraContoroller::rate1);
  registry.Register<CountDown>("CountDown");
  registry.Register<GameUI>("GameUI")
      .Field("LevelText", &GameUI::LevelText)
      .Field("startImage", &GameUI::startImage)
      .Field("joystick", &GameUI::joystick)
      .Field("titleImage", &GameUI::titleImage)
      .Field("arrowImage", &GameUI::arrowImage)
      .Field("arrowDogImage", &GameUI::arrowDogImage)
      .Field("CountText", &GameUI::CountText);
}
