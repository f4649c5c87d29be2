/*
 * Parses a small JSON template, instantiates it in a world and steps one frame, which shows that
 * the template's fields reach the Animator and that its controller path ends in a playing state on
 * the dog rig.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "game/content/CharacterRigs.h"

using namespace engine;

TEST(AnimationTypesTest, TemplatesBuildAnimatorsThatPlayTheirController) {
  // The component type has to be registered before a template naming it is parsed.
  RegisterAnimationTypes(TypeRegistry::Global());
  std::string error;
  auto prefab = Prefab::Parse(R"({"name": "Dog", "components": [
      {"type": "Animator", "controller": "Animator/Dog", "speed": 1.5}]})",
                              "Dog.json", &error);
  ASSERT_TRUE(prefab) << error;
  EXPECT_EQ(Prefab::Parse(R"({"name": "Dog", "components": [
      {"type": "Animator", "speed": "fast"}]})",
                          "Dog.json", &error),
            nullptr);
  EXPECT_NE(error.find("speed"), std::string::npos) << error;

  World world;
  AnimationSystem system(world);
  auto* anim = prefab->Instantiate(world)->GetComponent<Animator>();
  ASSERT_TRUE(anim);
  EXPECT_FLOAT_EQ(anim->speed, 1.5f);
  anim->SetTrigger("walk");
  world.Step(0.4f);  // longer than a frame may be: clamped to a third of a second
  EXPECT_EQ(anim->currentState(), "walk");
  // A third of a second at speed 1.5 plays 0.5 s of clip, which is 0.625 of a walk 0.8 s long.
  EXPECT_NEAR(anim->normalizedTime(), Time::kMaxDelta * 1.5f / 0.8f, 1e-4f);
  EXPECT_EQ(anim->pose().rig(), &DogRig());
}
