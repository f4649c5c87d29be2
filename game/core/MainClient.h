#pragma once
#include <string>
#include <string_view>

#include "game/core/GameSettings.h"
#include "game/core/VornMonoSingleton.h"

/// The application root, placed in the main scene: its creation hook starts the game.
class MainClient : public VornMonoSingleton<MainClient> {
 public:
  static constexpr std::string_view kShippedProjectName = "GAME";
  /// Prefix of the progress store's keys.
  std::string projectName = std::string(kShippedProjectName);
  /// The prefix every progress key takes: the running game's projectName (read anew at each
  /// access, so a designer's change applies), else the shipped one.
  static std::string KeyPrefix();
  /// Number of level templates, "Level/Level_1" to "Level/Level_<maxLevel>".
  int maxLevel = 1;
  /// The player's sound and vibration choices, as stored.
  GameSettings::Values settings;

  /// Frame rate, view manager, progress, first level, in this order.
  void Awake() override;
  /// Opens the main panel, which carries the HUD.
  void Start() override;
};
