#pragma once
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/VornSingleton.h"

class GameController;

/// The level flow: chooses the level template, builds it under the object "Game", and turns the
/// end of a match into a result panel and, later, into the next level.
class Game : public VornSingleton<Game> {
 public:
  /// The level number the user sees: a copy of the stored level taken at every load.
  int level = 1;
  /// The template that is loaded; equals `level` until `level` exceeds the number of templates.
  int curLevel = 1;
  /// What the level check found in the level last loaded, one problem a line
  /// ("Level/Level_2: ..."); empty when nothing. Logged at the load, and shown by the window.
  std::string levelProblems;
  /// The object named "Game" that holds the current level.
  engine::Ref<engine::GameObject> gameNode;
  /// The level template's instance, child of `gameNode`.
  engine::Ref<engine::GameObject> levelNode;
  /// The match controller on `levelNode`.
  engine::Ref<GameController> gameController;

  /// Loads the level for the stored level number.
  void Init();
  /// Builds the chosen template's objects. A template that cannot be loaded falls back to
  /// template 1; when even that fails nothing is built and the failure is logged.
  void InitGame();
  /// Tears the current match down, loads the next level and announces "GAME_NEXT".
  void NextGame();
  void OnGameWin();
  void OnGameEnd();
  /// The end of a match, won or lost: the SDKs are told, the result panel opens, the result is
  /// logged, a win raises the stored level, and the VPN bridge asks for its dialog.
  void OnMatchOver(bool won);
  void UpgradeLevel();

  /// Resource path of a level template.
  static std::string LevelPath(int templateNumber);

 private:
  friend class ObjectFactory;
  Game() = default;
};
