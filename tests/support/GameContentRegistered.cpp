// Linked as an object into the tests that use the game's figures, so that they are known
// before any test loads a template or an animator controller.
#include "game/content/GameContent.h"

namespace {
const bool kRegistered = (RegisterGameContent(), true);
}  // namespace
