// The moments' effects: the shipped bank has one for every moment the game plays, and a match
// that shows them plays and traces exactly as one that does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/EffectServer.h"
#include "engine/render/DrawList.h"
#include "game/autoplay/Autoplay.h"
#include "game/content/GameContent.h"
#include "game/core/GameSound.h"
#include "game/effects/MomentEffects.h"
#include "game/match/GameController.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// Loads the bank twice: into the engine's effect server, as the game does, and into a local bank
// whose entries can be looked up by name.
TEST(Effects, TheShippedBankShowsEveryMoment) {
  Scenario s(1);
  ASSERT_TRUE(s.loaded());
  std::string error;
  ASSERT_TRUE(MomentEffects::Load(s.engine().effects(), error)) << error;
  engine::EffectBank bank;
  ASSERT_TRUE(bank.Load(MomentEffects::kBankPath, error)) << error;
  for (std::string_view name : {GameSound::kThrow, GameSound::kBounce, GameSound::kPick,
                                GameSound::kCatch, GameSound::kFall, GameSound::kWall,
                                GameSound::kCoins, GameSound::kWin, MomentEffects::kDust}) {
    SCOPED_TRACE(std::string(name));
    const engine::EffectSettings* fx = bank.Find(name);
    ASSERT_NE(fx, nullptr);
    int particles = 0;
    // Summed over the effect's emitters, so one of them may emit nothing as long as another does.
    for (const engine::EmitterSettings& e : fx->emitters) particles += e.count;
    EXPECT_GT(particles, 0);
  }
  EXPECT_GT(bank.Find(GameSound::kCatch)->shake, 0.0f);
  EXPECT_GT(bank.Find(GameSound::kThrow)->squash, 0.0f) << "a throw stretches";
  EXPECT_LT(bank.Find(GameSound::kPick)->squash, 0.0f) << "a pick-up squashes";
  // A shape the UI does not know draws a plain square: a misspelt one would go unseen.
  RegisterGameContent();
  for (const engine::EffectSettings& fx : bank.effects()) {
    for (const engine::EmitterSettings& e : fx.emitters) {
      // "square" is the one name for which a plain square is the wanted answer, so it skips the
      // check that treats Rect as an unknown shape.
      if (e.shape == "square") continue;
      EXPECT_NE(engine::ShapeOfSprite(e.shape), engine::UiShape::Rect)
          << fx.name << ": \"" << e.shape << "\"";
    }
  }
  bool toGold = false;
  for (const engine::EmitterSettings& e : bank.Find(GameSound::kCoins)->emitters) {
    toGold = toGold || e.to == MomentEffects::kGoldAnchor;
  }
  EXPECT_TRUE(toGold) << "coins fly into the gold counter";
}

// What one run leaves behind for comparison, kept by value because the Scenario is gone by then.
struct Shown {
  std::vector<std::string> trace;
  size_t mostParticles = 0;
  int shakenFrames = 0;
};

// Runs one match on level 2 with match seed 3 and autoplay seed 3. Both seeds are fixed, so two
// calls with equal `frames` differ only in whether the effects are loaded.
Shown Play(bool effects, int frames) {
  Shown out;
  Scenario s(2, 3);
  EXPECT_TRUE(s.loaded());
  std::string error;
  if (effects) {
    EXPECT_TRUE(MomentEffects::Load(s.engine().effects(), error)) << error;
  }
  // Plays in place of the scripted pointer, so the match gets throws and catches without a written
  // script.
  Autoplay autoplay(s.world(), 3);
  s.engine().SetPointerSource(&autoplay);
  const engine::EffectServer& fx = s.engine().effects();
  for (int f = 0; f < frames; ++f) {
    s.Step();
    out.mostParticles = std::max(out.mostParticles, fx.particles().size());
    // Adds one for each frame in which the shake is active.
    out.shakenFrames += fx.shake().active();
  }
  // `autoplay` is destroyed before `s`, whose destructor still calls the engine's Quit, so the
  // engine must not be left pointing at it.
  s.engine().SetPointerSource(&s.pointer());
  out.trace = s.trace();
  return out;
}

TEST(Effects, AMatchWithEffectsTracesAsOneWithout) {
  // The first run of a process traces a few one-off lines of its own (the services' start).
  Play(false, 60);
  const Shown shown = Play(true, 2400);
  const Shown plain = Play(false, 2400);
  // Shows the plain run really had no effects; otherwise the comparison below would prove nothing.
  EXPECT_EQ(plain.mostParticles, 0u);
  EXPECT_GT(shown.mostParticles, 20u);
  RecordProperty("mostParticles", static_cast<int>(shown.mostParticles));
  EXPECT_GT(shown.shakenFrames, 0) << "a catch shook the view";
  int catches = 0;
  for (const std::string& line : shown.trace)
    catches += line.find("\"kind\":\"catch\"") != std::string::npos;
  EXPECT_GT(catches, 0);
  // Compares the shared length first, so a failure names the first line that differs; the size
  // check after it catches one trace merely running on longer.
  for (size_t i = 0; i < std::min(plain.trace.size(), shown.trace.size()); ++i) {
    ASSERT_EQ(plain.trace[i], shown.trace[i]) << "line " << i;
  }
  EXPECT_EQ(plain.trace.size(), shown.trace.size());
}

}  // namespace
