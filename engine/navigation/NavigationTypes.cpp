#include "engine/navigation/NavigationTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace engine {
namespace {

// Slower than this an agent never gets anywhere (a speed of 1e-30 is a slip, not a design: an
// agent that should stand still is stopped); faster, it crosses more than a metre a frame.
constexpr FieldLimit kAgentSpeed = FieldLimit::Between(0.1, 60);
// A larger extent than a whole arena is a slip of the decimal point.
constexpr FieldLimit kLength = FieldLimit::Above(0, 1000);

}  // namespace

void RegisterNavigationTypes(TypeRegistry& r) {
  r.Register<NavMeshAgent>("NavMeshAgent")
      .Field("speed", &NavMeshAgent::speed, kAgentSpeed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed, FieldLimit::Between(0, 100000))
      // Without acceleration the agent never starts.
      .Field("acceleration", &NavMeshAgent::acceleration, FieldLimit::Between(0.1, 10000))
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance, FieldLimit::Between(0, 1000))
      .Field("radius", &NavMeshAgent::radius, FieldLimit::Above(0, 10))
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("isStopped", &NavMeshAgent::isStopped);
  // shape: 0 cylinder, 1 box.
  r.Register<NavMeshObstacle>("NavMeshObstacle")
      .Field("shape", &NavMeshObstacle::shape, FieldLimit::Between(0, 1))
      .Field("center", &NavMeshObstacle::center)
      .Field("size", &NavMeshObstacle::size, kLength)
      .Field("radius", &NavMeshObstacle::radius, kLength)
      .Field("height", &NavMeshObstacle::height, kLength)
      .Field("carving", &NavMeshObstacle::carving)
      .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
      .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold, FieldLimit::AtLeast(0))
      .Field("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary,
             FieldLimit::AtLeast(0));
}

}  // namespace engine
