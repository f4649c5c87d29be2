#include "game/match/MatchTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/match/GameController.h"
#include "game/match/Level.h"

void RegisterMatchTypes(engine::TypeRegistry& registry) {
  registry.Register<Level>("Level")
      .Field("maxDistance", &Level::maxDistance)
      .Field("maxLength", &Level::maxLength)
      .Field("followPosX", &Level::followPosX)
      .Field("followPosY", &Level::followPosY);
  registry.Register<GameController>("GameController");
}
