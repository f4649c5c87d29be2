/*
 * Checks one level template from JSON text to a moving agent. The template is parsed and
 * instantiated into the fixture's world, its component fields are compared with the JSON, and only
 * then is the mesh built from the objects now in that world. The dog is then sent across the box,
 * so the same fields are tested again through its route and resting place.
 */
#include <gtest/gtest.h>

#include <string>

#include "NavFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"

using namespace engine;
using namespace engine::test;

namespace {

using NavigationTemplateTest = NavFixture;

// A level template with a floor, a carving box and a dog: the designer fields arrive, and the
// level's mesh, built after instantiation, sends the dog round the box.
TEST_F(NavigationTemplateTest, LevelTemplateBuildsAndDrivesTheDog) {
  // The JSON names its components by type string, so both sets of types are registered before the
  // template is parsed and instantiated.
  TypeRegistry& registry = TypeRegistry::Global();
  RegisterPhysicsTypes(registry);
  RegisterNavigationTypes(registry);
  std::string error;
  // The floor is centred at y = -0.5 and one unit thick, which puts its top at y = 0, where the
  // dog starts.
  auto prefab = Prefab::Parse(R"({
    "name": "Level",
    "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "scale": [30, 1, 30],
       "components": [{"type": "BoxCollider", "navigationStatic": true}]},
      {"name": "Crate", "position": [0, 0, 0],
       "components": [{"type": "NavMeshObstacle", "shape": 1, "center": [0, 1, 0],
                       "size": [2, 2, 10], "carving": true, "carveOnlyStationary": false,
                       "carvingMoveThreshold": 0.2, "carvingTimeToStationary": 0.25}]},
      {"name": "Dog", "position": [-6, 0, 0],
       "components": [{"type": "NavMeshAgent", "speed": 6, "angularSpeed": 360,
                       "acceleration": 20, "stoppingDistance": 0.5, "radius": 0.4,
                       "baseOffset": 0.1, "isStopped": false}]}
    ]})",
                              "Level", &error);
  ASSERT_TRUE(prefab) << error;
  GameObject* level = prefab->Instantiate(world);
  auto* dog = level->transform()->Find("Dog")->gameObject()->GetComponent<NavMeshAgent>();
  auto* crate = level->transform()->Find("Crate")->gameObject()->GetComponent<NavMeshObstacle>();
  ASSERT_TRUE(dog && crate);
  EXPECT_FLOAT_EQ(dog->speed, 6);
  EXPECT_FLOAT_EQ(dog->angularSpeed, 360);
  EXPECT_FLOAT_EQ(dog->acceleration, 20);
  EXPECT_FLOAT_EQ(dog->stoppingDistance, 0.5f);
  EXPECT_FLOAT_EQ(dog->radius, 0.4f);
  EXPECT_EQ(crate->shape, NavMeshObstacleShape::Box);
  EXPECT_EQ(crate->size, (Vec3{2, 2, 10}));
  EXPECT_FALSE(crate->carveOnlyStationary);
  EXPECT_FLOAT_EQ(crate->carvingMoveThreshold, 0.2f);
  EXPECT_FLOAT_EQ(crate->carvingTimeToStationary, 0.25f);

  ASSERT_TRUE(nav.Build(world));
  EXPECT_TRUE(crate->carved());
  // The template places the dog at y = 0 and no tick has run yet, so the lift must already be
  // there when Build returns.
  EXPECT_NEAR(dog->transform()->position().y, 0.1f, 0.05f);  // base offset over the floor
  dog->SetDestination({6, 0, 0});
  float widest = 0.0f;
  // Speed alone would also read zero before the dog sets off, hence the path condition; 600 caps
  // the run.
  Run(
      600, [&] { return dog->hasPath() && dog->velocity().Length() < 1e-4f; },
      [&] { widest = std::fmax(widest, std::fabs(dog->transform()->position().z)); });
  // The dog halts its stoppingDistance of 0.5 short of the target.
  EXPECT_NEAR(Flat(dog->transform()->position(), {6, 0, 0}), 0.5f, 0.05f);
  // The box is 10 long in z and centred on 0, so getting past its end means going beyond |z| = 5.
  EXPECT_GT(widest, 5.0f);
}

}  // namespace
