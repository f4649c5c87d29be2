/*
 * Fills the global type registry with the game's component types, one group after another, behind
 * a gate that makes repeated calls harmless.
 */
#include "game/GameTypes.h"

#include <mutex>

#include "engine/assets/TypeRegistry.h"
#include "game/characters/CharacterTypes.h"
#include "game/content/GameContent.h"
#include "game/core/CoreTypes.h"
#include "game/effects/EffectTypes.h"
#include "game/match/MatchTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "game/services/ServiceTypes.h"

namespace {

void Register() {
  RegisterGameContent();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterCoreTypes(registry);
  RegisterCharacterTypes(registry);
  RegisterMatchTypes(registry);
  RegisterPresentationTypes(registry);
  RegisterEffectTypes(registry);
  RegisterServiceTypes(registry);
}

}  // namespace

void RegisterGameTypes() {
  // Once per process: runs on other threads wait until the types are all there.
  static std::once_flag done;
  // Should Register throw, the flag stays unset and the next call runs the whole list again from
  // the top.
  std::call_once(done, Register);
}
