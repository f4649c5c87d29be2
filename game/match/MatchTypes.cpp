#include "game/match/MatchTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/match/GameController.h"
#include "game/match/Level.h"

void RegisterMatchTypes(engine::TypeRegistry& registry) {
  registry
      .Register<Level>("Level")
      // The throw range: with none nobody can throw, beyond 1 km it is a slip.
      .Field("maxDistance", &Level::maxDistance, engine::FieldLimit::Above(0, 1000))
      .Field("maxLength", &Level::maxLength)
      .Field("followPosX", &Level::followPosX)
      .Field("followPosY", &Level::followPosY);
  registry.Register<GameController>("GameController");
}
