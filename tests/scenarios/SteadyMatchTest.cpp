// A running match allocates nothing frame to frame, counted at the C level: runs, turns,
// look-ahead rays, throws, pick-ups, falls and the chase all reuse what they have, and so do
// the effects the window shows of them (dust, sparks, squashes).
#include <gtest/gtest.h>

#include "engine/fx/EffectServer.h"
#include "engine/physics/Collider.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/effects/MomentEffects.h"
#include "tests/scenarios/CrowdArena.h"
#include "tests/support/AllocationCounter.h"

TEST(SteadyMatch, RunningFramesAllocateNothing) {
  CrowdArena arena(8, 3, /*withUser=*/false);  // AI players only: nobody holds on to the bone
  ASSERT_TRUE(arena.ok()) << arena.error();
  // Catches start one-off work (the death effect, the hand-over): keep the dog from reaching
  // anyone, while it still chases and speeds up.
  Dog* dog = arena.controller().dog.get();
  ASSERT_TRUE(dog);
  auto* teeth = dog->gameObject()->GetComponent<engine::Collider>();
  ASSERT_TRUE(teeth);
  teeth->SetEnabled(false);
  auto* effects = arena.world().GetService<engine::EffectServer>();
  ASSERT_TRUE(effects);
  std::string error;
  ASSERT_TRUE(MomentEffects::Load(*effects, error)) << error;
  arena.Step(900);  // every pool and table has grown to what the match needs
  int throws = 0, falls = 0, handOvers = 0;
  long steady = 0;
  size_t particles = 0;
  std::vector<UnitState> state;
  std::vector<bool> holder;
  for (const auto& p : arena.controller().playerList) {
    state.push_back(p->unitState);
    holder.push_back(p->isBoneHolder);
  }
  engine::GameObject* bone = arena.controller().bone->gameObject();
  for (int f = 0; f < 600; ++f) {
    const bool flying = bone->activeSelf();
    const long start = hbtest::AllocationCount();
    arena.Step();
    const long made = hbtest::AllocationCount() - start;
    bool handOver = bone->activeSelf() != flying;
    size_t i = 0;
    for (const auto& p : arena.controller().playerList) {
      throws += state[i] != UnitState::Throw && p->unitState == UnitState::Throw;
      falls += state[i] != UnitState::Fall && p->unitState == UnitState::Fall;
      handOver |= holder[i] != p->isBoneHolder;
      state[i] = p->unitState;
      holder[i] = p->isBoneHolder;
      ++i;
    }
    // The bone's object comes and goes with each throw and pick-up: its body and collider are
    // registered afresh, from what the last ones gave back.
    handOvers += handOver;
    steady += made;
    particles = std::max(particles, effects->particles().size());
  }
  EXPECT_EQ(steady, 0);
  EXPECT_GT(handOvers, 0);
  // The counted frames held the ordinary events of a match.
  EXPECT_GT(throws, 0);
  EXPECT_GT(falls, 0);
  EXPECT_EQ(arena.controller().playerList.size(), 8u);
  EXPECT_GT(particles, 10u) << "the match raised dust and sparks";
}
