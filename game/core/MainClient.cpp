#include "game/core/MainClient.h"

#include "game/core/Game.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"

void MainClient::Awake() {
  world()->time().targetFrameRate = 60;
  UIManager::ins()->Init();
  VornUser::ins()->Init();
  Game::ins()->Init();
}

void MainClient::Start() { UIManager::ins()->openView("UI/MainPanel"); }
