/*
 * Turns a state into a string literal, so the returned view never dangles; a value outside the
 * enum, such as 9, gives "Invalid".
 */
#include "game/characters/UnitState.h"

std::string_view UnitStateName(UnitState state) {
  switch (state) {
    case UnitState::Invalid:
      return "Invalid";
    case UnitState::Idle:
      return "Idle";
    case UnitState::Run:
      return "Run";
    case UnitState::Jump:
      return "Jump";
    case UnitState::Fall:
      return "Fall";
    case UnitState::Throw:
      return "Throw";
    case UnitState::End:
      return "End";
    case UnitState::Win:
      return "Win";
  }
  return "Invalid";
}
