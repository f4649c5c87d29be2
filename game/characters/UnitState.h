#pragma once
#include <cstdint>
#include <string_view>

/// State of a figure. `End` and `Win` both mean out of play.
enum class UnitState : int32_t {
  Invalid = -1,
  Idle = 0,
  Run = 1,
  Jump = 2,
  Fall = 3,
  Throw = 4,
  End = 5,
  Win = 6,
};

/// The enumerator's name, as traces write it.
std::string_view UnitStateName(UnitState state);

/// Skill of an AI player: the row of the AI tables.
enum class AILevel : int32_t { S = 0, A = 1, B = 2, C = 3 };

// The rest of the characters' vocabulary; nothing takes these yet, designers may.
enum class Direction : int32_t { Back = -1, Forward = 1 };
enum class Sex : int32_t { Man = 0, Woman = 1 };
enum class MoveType : int32_t { Speed = 1, Time = 2 };
enum class ShakeDirection : int32_t { Left = 0, LeftBack = 1, Right = 2, RightBack = 3 };
enum class State : int32_t {
  Invalid = -1,
  Idle = 0,
  Run = 1,
  Jump = 2,
  Fall = 3,
  Win = 4,
  Fail = 5
};
enum class HitState : int32_t { Push = 1, Scale = 2, Bridge = 3 };
enum class AddType : int32_t { Add = 1, Reduce = 2, Multiply = 3, Divide = 4 };
enum class EJoystickType : int32_t { Fixed = 0, Floating = 1, Dynamic = 2 };
