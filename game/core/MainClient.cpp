/*
 * Brings the application up in two steps: Awake prepares the services and builds the first level,
 * then Start opens the main panel and starts the music.
 */
#include "game/core/MainClient.h"

#include "game/core/Game.h"
#include "game/core/GameSettings.h"
#include "game/core/GameSound.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"

std::string MainClient::KeyPrefix() {
  MainClient* app = ins();
  return app ? app->projectName : std::string(kShippedProjectName);
}

void MainClient::Awake() {
  world()->time().targetFrameRate = 60;
  UIManager::ins()->Init();
  VornUser::ins()->Init();
  settings = GameSettings::Load();
  GameSettings::Apply(world());
  // Comes last because it picks the level from VornUser's levelId, so VornUser must be initialised
  // first.
  Game::ins()->Init();
}

void MainClient::Start() {
  UIManager::ins()->openView("UI/MainPanel");
  GameSound::PlayMusic(this, GameSound::kMusic);
}
