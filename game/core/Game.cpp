#include "game/core/Game.h"

#include "engine/assets/Resources.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/core/EventUtil.h"
#include "game/core/MainClient.h"
#include "game/core/ResMgr.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"
#include "game/match/GameController.h"
#include "game/match/LevelCheck.h"
#include "game/services/SdkHelper.h"
#include "game/services/ShadowsocksApp.h"

std::string Game::LevelPath(int templateNumber) {
  return "Level/Level_" + std::to_string(templateNumber);
}

void Game::Init() {
  engine::World* world = engine::World::current();
  // Deferred to the end of the frame: the old level keeps running until then.
  if (engine::GameObject* old = gameNode.get()) world->Destroy(old);
  level = VornUser::ins()->levelId;
  int maxLevel = MainClient::ins()->maxLevel;
  if (level > maxLevel) {
    // Beyond the last template a random one replays; the draw excludes the last template.
    curLevel = maxLevel <= 1 ? 1 : world->run().random().Range(1, maxLevel);
  } else {
    curLevel = level;
  }
  InitGame();
}

void Game::InitGame() {
  ShadowsocksApp::init();
  engine::World* world = engine::World::current();
  gameNode.reset();
  levelNode.reset();
  gameController.reset();
  levelProblems.clear();
  // Load before building anything, so a bad template never leaves a half-built level.
  auto prefab = engine::Resources::LoadPrefab(LevelPath(curLevel));
  // A template that does not load has had its content error logged by the loader, once; a
  // missing one only a warning, so that is the error here.
  auto failed = [](const std::string& path, const std::string& then) {
    if (engine::Resources::Exists(path)) {
      engine::Log::Warn("level template " + path + " cannot be loaded; " + then);
    } else {
      engine::Log::Error("level template " + path + " is missing (" +
                         engine::Resources::FileOf(path) + "); " + then);
    }
  };
  if (!prefab && curLevel != 1) {
    failed(LevelPath(curLevel), "falling back to " + LevelPath(1));
    curLevel = 1;
    prefab = engine::Resources::LoadPrefab(LevelPath(1));
  }
  if (!prefab) {
    failed(LevelPath(curLevel), "no level is built");
    return;
  }
  engine::GameObject* node = world->CreateObject("Game");
  gameNode = node;
  engine::GameObject* instance = prefab->Instantiate(*world);
  instance->transform()->SetParent(node->transform(), true);
  instance->transform()->SetPosition({0, 0, 0});
  instance->transform()->SetEulerAngles({0, 0, 0});
  levelNode = instance;
  // Its creation hook collects the cast and detaches the players before this returns.
  gameController = instance->AddComponent<GameController>();
  // The old level is already marked for destruction, so only the new one's geometry counts.
  auto* navigation = world->GetService<engine::NavigationWorld>();
  if (navigation) navigation->Build(*world);
  // The match runs on with what is there, but the designer hears what keeps it from working.
  levelProblems.clear();
  for (const LevelProblem& problem : CheckLevel(*gameController.get(), navigation)) {
    const std::string line = LevelPath(curLevel) + ": " + problem.text;
    levelProblems += (levelProblems.empty() ? "" : "\n") + line;
    if (problem.error) {
      engine::Log::Error(line);
    } else {
      engine::Log::Warn(line);
    }
  }
  engine::World::current()
      ->run()
      .trace()
      .Record("level")
      .Int("level", level)
      .Int("template", curLevel);
}

void Game::NextGame() {
  if (GameController* controller = gameController.get()) controller->ToDestroy();
  Init();
  EventUtil::DispatchEvent(GameEvent::GAME_NEXT);
}

void Game::OnGameWin() { OnMatchOver(true); }

void Game::OnGameEnd() { OnMatchOver(false); }

void Game::OnMatchOver(bool won) {
  SdkHelper::OnGameFinished(won, VornUser::ins()->goldCount, std::to_string(level));
  UIManager::ins()->openView(won ? "UI/SettlePanel" : "UI/FailPanel");
  // Said before the bridge's own "game over", which tells neither the result nor the level.
  engine::Log::Info(std::string("match over: ") + (won ? "win" : "loss") + " at level " +
                    std::to_string(level));
  if (won) UpgradeLevel();  // after the line above, which names the level just played
  ShadowsocksApp::instance()->requestDialog();
}

void Game::UpgradeLevel() { VornUser::ins()->addLevel(); }
