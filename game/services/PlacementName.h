/*
 * Gives rewarded adverts one fixed spelling per placement; the texts mix letter cases and
 * Level_Win's differs from its name, so use the constants.
 */
#pragma once

/// Placement names of rewarded adverts.
struct PlacementName {
  static constexpr const char* Level_Win = "End_Level_Winnings";
  static constexpr const char* Level_Revive = "Level_Revive";
  static constexpr const char* Unlock_Skin = "Unlock_Skin";
  static constexpr const char* Upgrade_Item = "UPGRADE_ITEM";
  static constexpr const char* Upgrade_Obstacle = "UPGRADE_OBSTACLE";
  static constexpr const char* Upgrade_Gold = "UPGRADE_GOLD";
  static constexpr const char* Earn_Coin = "Earn_Coin";
};
