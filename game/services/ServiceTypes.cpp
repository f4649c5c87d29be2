#include "game/services/ServiceTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/services/Demo.h"
#include "game/services/GameAd.h"
#include "game/services/Loom.h"
#include "game/services/SdkHelper.h"
#include "game/services/ServiceStandIns.h"

void RegisterServiceTypes(engine::TypeRegistry& registry) {
  registry.Register<SdkHelper>("SdkHelper")
      .Field("analyticsTemplate", &SdkHelper::analyticsTemplate);
  registry.Register<GameAd>("GameAd");
  // Registered without its C++ namespace, so templates refer to it as "Loom".
  registry.Register<Common::Loom>("Loom");
  registry.Register<Demo>("Demo").Field("button", &Demo::button).Field("text", &Demo::text);
  RegisterServiceStandIns();
}
