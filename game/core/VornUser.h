#pragma once
#include <string>
#include <string_view>

#include "game/core/MainClient.h"
#include "game/core/VornMonoSingleton.h"

/// The player's progress: level number and gold, written through to the preference store.
class VornUser : public VornMonoSingleton<VornUser> {
 public:
  /// The stored level number, the next level to play; 1 for a new player.
  int levelId = 1;
  /// The stored gold; 0 for a new player.
  int goldCount = 0;

  int LevelId() const { return levelId; }
  void SetLevelId(int v) { levelId = v; }
  int gold() const { return goldCount; }
  void SetGold(int v) { goldCount = v; }

  /// Loads both values, with the defaults for absent keys.
  void Init();
  /// Level + 1 (held at the int limit), saved at once.
  void addLevel();
  void AddGold(int count);
  /// Saves the level, and in the same commit any gold not yet saved.
  void SaveUser();
  /// Gold changes come in bursts (coins landing together): they are written once, at the end
  /// of the frame, so a frame costs at most one durable write. Quitting writes what is pending.
  void SaveGold();
  /// Writes pending gold now.
  void FlushGold();
  void LateUpdate() override { FlushGold(); }
  void OnApplicationQuit() override;
  void OnDestroy() override;
  /// Deletes both keys; the values in memory stay.
  void ClearUser();
  /// The keys under a given project name; by default the shipped one, for tools that set up or
  /// read the store before the game runs (a replay's recorded progress, a chosen level).
  static std::string LevelKeyOf(std::string_view project = MainClient::kShippedProjectName);
  static std::string GoldKeyOf(std::string_view project = MainClient::kShippedProjectName);

 private:
  bool goldDirty_ = false;
  static std::string LevelKey();
  static std::string GoldKey();
};
