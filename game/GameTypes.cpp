#include "game/GameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/CharacterTypes.h"
#include "game/core/CoreTypes.h"
#include "game/effects/EffectTypes.h"
#include "game/match/MatchTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "game/services/ServiceTypes.h"

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterCoreTypes(registry);
  RegisterCharacterTypes(registry);
  RegisterMatchTypes(registry);
  RegisterPresentationTypes(registry);
  RegisterEffectTypes(registry);
  RegisterServiceTypes(registry);
}
