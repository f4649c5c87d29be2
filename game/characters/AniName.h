#pragma once

/// Animator trigger names that have a constant. The figures also fire "throw",
/// "getupprone", "getupsupine" (players) and "walk", "attack" (the dog) by their text.
struct AniName {
  static constexpr const char* idle = "idle";
  static constexpr const char* run = "run";
  static constexpr const char* push = "push";
  static constexpr const char* fall = "fall";
  static constexpr const char* hit = "hit";
  static constexpr const char* hit2 = "hit2";
  static constexpr const char* faint = "faint";
  static constexpr const char* jump = "jump";
  static constexpr const char* win = "win";
  static constexpr const char* fail = "fail";
};
