#include "engine/navigation/NavigationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace engine {

void RegisterNavigationTypes(TypeRegistry& r) {
  r.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("isStopped", &NavMeshAgent::isStopped);
  // shape: 0 cylinder, 1 box.
  r.Register<NavMeshObstacle>("NavMeshObstacle")
      .Field("shape", &NavMeshObstacle::shape)
      .Field("center", &NavMeshObstacle::center)
      .Field("size", &NavMeshObstacle::size)
      .Field("radius", &NavMeshObstacle::radius)
      .Field("height", &NavMeshObstacle::height)
      .Field("carving", &NavMeshObstacle::carving)
      .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
      .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold)
      .Field("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary);
}

}  // namespace engine
