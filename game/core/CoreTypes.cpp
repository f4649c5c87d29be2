/*
 * Makes four core components known to the engine's type registry under the names templates use for
 * them. Only MainClient exposes fields here, and its maxLevel is limited to the range 1 to 100000.
 */
#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/MainClient.h"
#include "game/core/UIManager.h"
#include "game/core/UpdateManager.h"
#include "game/core/VornUser.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
  registry.Register<MainClient>("MainClient")
      .Field("projectName", &MainClient::projectName)
      // The number of level templates: there is always a first one.
      .Field("maxLevel", &MainClient::maxLevel, engine::FieldLimit::Between(1, 100000));
  registry.Register<UIManager>("UIManager");
  registry.Register<VornUser>("VornUser");
  registry.Register<UpdateManager>("UpdateManager");
}
