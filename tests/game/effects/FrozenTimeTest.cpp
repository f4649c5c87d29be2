// Decoration runs on game time: at time scale 0 none of it moves or changes; once running it
// allocates nothing from frame to frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "game/effects/Blink.h"
#include "game/effects/Move.h"
#include "game/effects/Rotate.h"
#include "game/effects/UpDown.h"
#include "game/effects/shanshuo.h"
#include "tests/game/effects/EffectsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

struct Decoration {
  engine::GameObject* cart;
  engine::GameObject* mill;
  engine::GameObject* balloon;
  engine::GameObject* lamp;
  engine::GameObject* burst;
};

Decoration Place(EffectsFixture& f) {
  Decoration d;
  d.cart = f.Make("cart");
  d.cart->AddComponent<Move>();
  d.mill = f.Make("mill");
  d.mill->AddComponent<Rotate>()->rotateType = RotateType::ALL;
  d.balloon = f.Make("balloon");
  d.balloon->AddComponent<UpDown>();
  d.lamp = f.MakeDrawn("lamp", "Material/floor");
  Blink* b = d.lamp->AddComponent<Blink>();
  b->material.asset = engine::Resources::Load<engine::Material>("Material/crate");
  b->toMaterial.asset = engine::Resources::Load<engine::Material>("Material/wall");
  b->DoBlink();
  d.burst = f.MakeDrawn("burst", "Material/crate");
  d.burst->AddComponent<shanshuo>();
  return d;
}

struct Snapshot {
  engine::Vec3 cart, balloon;
  engine::Quat mill;
  std::string lamp, burst;
  bool flashing;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Decoration& d) {
  return {d.cart->transform()->position(),
          d.balloon->transform()->position(),
          d.mill->transform()->rotation(),
          std::string(d.lamp->GetComponent<engine::MeshRenderer>()->materialPath()),
          std::string(d.burst->GetComponent<engine::MeshRenderer>()->materialPath()),
          d.burst->GetComponent<shanshuo>() != nullptr};
}

}  // namespace

TEST(Decoration, TimeScaleZeroFreezesEveryComponentUntilTheGameRunsAgain) {
  EffectsFixture f;
  const Decoration d = Place(f);
  f.Step(7);  // mid-way: the burst is white, the lamp about to change
  const Snapshot before = Take(d);
  EXPECT_EQ(before.burst, "Effects/white");
  f.world.time().timeScale = 0.0f;
  f.Step(600);
  EXPECT_TRUE(Take(d) == before);
  f.world.time().timeScale = 1.0f;
  f.Step(6);
  const Snapshot after = Take(d);
  EXPECT_NE(after.cart, before.cart);
  EXPECT_NE(after.balloon, before.balloon);
  EXPECT_NE(after.mill, before.mill);
  EXPECT_NE(after.lamp, before.lamp);    // the first toggle came 12 frames after the start
  EXPECT_NE(after.burst, before.burst);  // back on its own material at 0.2 s
  f.Step(36);
  EXPECT_FALSE(Take(d).flashing);  // gone 0.7 s of game time after it started
}

TEST(Decoration, RunningFramesAllocateNothing) {
  EffectsFixture f;
  const Decoration d = Place(f);
  f.Step(120);  // the flash is over and removed; the blink has looped several times
  const Snapshot before = Take(d);
  const long start = hbtest::AllocationCount();
  f.Step(600);
  EXPECT_EQ(hbtest::AllocationCount() - start, 0);
  EXPECT_NE(Take(d).mill, before.mill);  // the frames did run
}
