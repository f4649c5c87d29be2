// The flash of shanshuo and the toggles of Blink, frame by frame at 60 frames per second.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/Blink.h"
#include "game/effects/BlinkOnStart.h"
#include "game/effects/shanshuo.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

std::string MaterialOf(engine::GameObject* go) {
  return std::string(go->GetComponent<engine::MeshRenderer>()->materialPath());
}

constexpr const char* kWhite = "Effects/white";

}  // namespace

TEST(Shanshuo, FlashesWhiteOnOddStepsReturnsToItsOwnMaterialAndIsGoneAtSevenTenths) {
  EffectsFixture f;
  engine::GameObject* burst = f.MakeDrawn("burst", "Material/crate");
  burst->AddComponent<shanshuo>();
  // Frame 1 is time 0; frame 1 + 6k is time k / 10.
  for (int frame = 1; frame <= 90; ++frame) {
    f.Step();
    const float t = static_cast<float>(frame - 1) / 60.0f;
    const int tenth = (frame - 1) / 6;
    const bool white = tenth == 1 || tenth == 3 || tenth == 5;  // 0.1, 0.3 and 0.5 s
    EXPECT_EQ(MaterialOf(burst), white ? kWhite : "Material/crate") << "t = " << t;
    // Removal comes 0.7 s after the start frame and takes effect at the end of that frame.
    EXPECT_EQ(burst->GetComponent<shanshuo>() != nullptr, frame < 43) << "t = " << t;
  }
  EXPECT_TRUE(burst->activeSelf());  // the object stays
}

TEST(Shanshuo, ALongerFlashIsCutShortByTheRemovalAndKeepsWhatIsOn) {
  struct Case {
    float cycle;
    int times;
    const char* kept;
  } cases[] = {
      {0.2f, 6, kWhite},             // steps at 0, 0.2, 0.4, 0.6: white from 0.6 s on
      {0.3f, 6, "Material/crate"},   // steps at 0, 0.3, 0.6: own from 0.6 s on
      {0.05f, 4, "Material/crate"},  // done at 0.2 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cycle);
    EffectsFixture f;
    engine::GameObject* burst = f.MakeDrawn("burst", "Material/crate");
    shanshuo* s = burst->AddComponent<shanshuo>();
    s->cycle = c.cycle;
    s->times = c.times;
    f.Step(43);
    EXPECT_EQ(burst->GetComponent<shanshuo>(), nullptr);
    f.Step(120);
    EXPECT_EQ(MaterialOf(burst), c.kept);
  }
}

TEST(Blink, AlternatesEveryFifthOfASecondAndEachCallAddsALoop) {
  EffectsFixture f;
  engine::GameObject* lamp = f.MakeDrawn("lamp", "Material/floor");
  Blink* b = lamp->AddComponent<Blink>();
  b->material.asset = engine::Resources::Load<engine::Material>("Material/crate");
  b->toMaterial.asset = engine::Resources::Load<engine::Material>("Material/wall");
  ASSERT_TRUE(b->material && b->toMaterial);
  f.Step(30);
  EXPECT_EQ(MaterialOf(lamp), "Material/floor");  // idle until asked
  b->DoBlink();
  // toMaterial at 0.2 s, material at 0.4 s, toMaterial at 0.6 s, ...
  for (int frame = 1; frame <= 60; ++frame) {
    f.Step();
    const int fifths = frame / 12;
    const char* want = fifths == 0       ? "Material/floor"
                       : fifths % 2 == 1 ? "Material/wall"
                                         : "Material/crate";
    EXPECT_EQ(MaterialOf(lamp), want) << frame;
    EXPECT_EQ(b->idx, fifths == 0 ? 0 : fifths % 2);
  }
  // A second call 0.1 s out of step: two loops toggle, every 0.1 s between them.
  f.Step(6);
  b->DoBlink();
  std::string last = MaterialOf(lamp);
  int changes = 0;
  for (int frame = 1; frame <= 120; ++frame) {
    f.Step();
    changes += MaterialOf(lamp) != last;
    last = MaterialOf(lamp);
  }
  EXPECT_EQ(changes, 20);
}

TEST(Blink, BlinkOnStartStartsTheLoopOfTheBlinkItNames) {
  EffectsFixture f;
  engine::GameObject* lamp = f.MakeDrawn("lamp", "Material/floor");
  Blink* b = lamp->AddComponent<Blink>();
  b->toMaterial.asset = engine::Resources::Load<engine::Material>("Material/wall");
  engine::GameObject* other = f.MakeDrawn("other", "Material/floor");
  other->AddComponent<Blink>()->toMaterial = b->toMaterial;
  lamp->AddComponent<BlinkOnStart>();  // its own object's Blink
  f.Make("switch")->AddComponent<BlinkOnStart>()->blink = other->GetComponent<Blink>();
  f.Step(13);  // started in frame 1, so due 12 frames later
  EXPECT_EQ(MaterialOf(lamp), "Material/wall");
  EXPECT_EQ(MaterialOf(other), "Material/wall");
  f.Step(12);
  EXPECT_EQ(MaterialOf(lamp), "");  // `material` unset: back to the default look
}
