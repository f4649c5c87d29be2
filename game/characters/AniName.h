#pragma once

/// Animator trigger names that have a constant. The figures also fire "getupprone",
/// "getupsupine" (players) and "walk", "attack" (the dog) by their text.
struct AniName {
  static constexpr const char* idle = "idle";
  static constexpr const char* run = "run";
  static constexpr const char* push = "push";
  static constexpr const char* fall = "fall";
  /// Fired as a repeat: a new throw replays the clip even while the last one plays on after
  /// its release (the bone bounced straight back), or the new release never comes.
  static constexpr const char* throw_ = "throw";
  static constexpr const char* hit = "hit";
  static constexpr const char* hit2 = "hit2";
  static constexpr const char* faint = "faint";
  static constexpr const char* jump = "jump";
  static constexpr const char* win = "win";
  static constexpr const char* fail = "fail";
};
