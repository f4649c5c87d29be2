#include "game/GameTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/CoreTypes.h"
#include "game/services/ServiceStandIns.h"

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  RegisterCoreTypes(registry);
  RegisterServiceStandIns();
}
