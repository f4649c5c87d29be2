#pragma once

/// Names of the events on the bus; each text equals its constant's name.
struct GameEvent {
  static constexpr const char* GAME_NEXT = "GAME_NEXT";
  static constexpr const char* GAME_START = "GAME_START";
  static constexpr const char* GAME_OVER = "GAME_OVER";
  static constexpr const char* GAME_TOUCH = "GAME_TOUCH";
  static constexpr const char* GAME_ADDGOLD = "GAME_ADDGOLD";
  static constexpr const char* GAME_SHOWGOLD = "GAME_SHOWGOLD";
  static constexpr const char* GAME_DEAD = "GAME_DEAD";
  static constexpr const char* GAME_JOYSTICK = "GAME_JOYSTICK";
};
