/*
 * Feeds JSON text to a bank's parser and checks both outcomes: the message a bad text gives and
 * the settings a good one leaves. The bad texts are rows of a table, each run through one test
 * body on a new bank, so another rule of the format needs just another row. The good text is read
 * back through Find, including fields it left out. The last test goes through Load instead, with a
 * path that must be turned down.
 */
#include <gtest/gtest.h>

#include "engine/fx/EffectBank.h"

namespace {

using engine::EffectBank;

struct BadBank {
  const char* json;
  const char* error;  // a part of the message
};

class EffectBankErrors : public ::testing::TestWithParam<BadBank> {};

TEST_P(EffectBankErrors, NamesTheFieldAtFault) {
  EffectBank bank;
  std::string error;
  EXPECT_FALSE(bank.Parse(GetParam().json, error));
  // Matching a part lets a row give just "count" and leave the rest of the wording free; the whole
  // message is printed when the part is not in it.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  // A refused text leaves no effects behind, even when the fault comes late: in the last row
  // element 0 is good and element 1 repeats its name, yet the bank is empty.
  EXPECT_TRUE(bank.effects().empty());
}

// A message leads to the fault from the outside in: field, index from 0, then the field inside.
// For the emitters [{}, {"shape": 3}] the empty first one is accepted, so the message names
// element 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectBankErrors,
    ::testing::Values(
        BadBank{"{", "Effects/Particles.json: not valid JSON"},
        BadBank{"[]", "Effects/Particles.json: expected an object, found a list"},
        BadBank{R"({"effects": [], "efects": 1})",
                R"(field "efects": unknown field; did you mean "effects"?)"},
        BadBank{R"({"effects": [{}]})", R"(field "effects": element 0: field "name": missing)"},
        BadBank{R"({"effects": [{"name": "a", "shaek": 1}]})", "did you mean \"shake\""},
        BadBank{R"({"effects": [{"name": "a", "shake": 9}]})",
                R"(element 0: field "shake": expected a number from 0 to 5, found 9)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"count": -1}]}]})",
                R"(field "emitters": element 0: field "count": expected a whole number)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"count": 2.5}]}]})", "count"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{}, {"shape": 3}]}]})",
                R"(field "emitters": element 1: field "shape": expected a string, found a number)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"colors": [[1, 2, 0]]}]}]})",
                R"(field "colors": element 0: element 1: a channel outside 0..1)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"colors": []}]}]})", "colors"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"direction": [0, 0, 0]}]}]})",
                R"(field "direction": has no length)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"offset": [0, "up", 0]}]}]})",
                R"(field "offset": element 1: expected a number)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"lifetime": 1,
                   "lifetimeSpread": 1}]}]})",
                R"(field "lifetimeSpread": not below the lifetime)"},
        BadBank{R"({"effects": [{"name": "a", "emitters": [{"to": "gold"}]}]})",
                R"(field "to": only for "space": "screen")"},
        BadBank{R"({"effects": [{"name": "a"}, {"name": "a"}]})",
                R"(field "effects": element 1: field "name": "a" named twice)"}));

TEST(EffectBank, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
  EffectBank bank;
  std::string error;
  ASSERT_TRUE(bank.Parse(R"({"effects": [
      {"name": "catch", "shake": 0.4, "shakeTime": 0.5, "squash": -0.2, "emitters": [
        {"count": 3, "space": "screen", "shape": "coin", "at": [0.5, 0.25], "to": "gold",
         "direction": [0, 2, 0], "colors": [[1, 0, 0], [0, 1, 0, 0.5]]},
        {}]},
      {"name": "dust"}]})",
                         error))
      << error;
  ASSERT_EQ(bank.effects().size(), 2u);
  const engine::EffectSettings* fx = bank.Find("catch");
  // Find answers an unknown name with null, so the test has to stop here before it reads through
  // the pointer.
  ASSERT_NE(fx, nullptr);
  EXPECT_FLOAT_EQ(fx->shake, 0.4f);
  EXPECT_FLOAT_EQ(fx->shakeTime, 0.5f);
  EXPECT_FLOAT_EQ(fx->squash, -0.2f);
  // The text gives no squashTime, so this is the default.
  EXPECT_FLOAT_EQ(fx->squashTime, 0.3f);
  ASSERT_EQ(fx->emitters.size(), 2u);
  const engine::EmitterSettings& e = fx->emitters[0];
  EXPECT_EQ(e.count, 3);
  EXPECT_EQ(e.space, engine::ParticleSpace::Screen);
  EXPECT_EQ(e.shape, "coin");
  EXPECT_TRUE(e.hasScreenAt);
  EXPECT_FLOAT_EQ(e.screenAt.y, 0.25f);
  EXPECT_EQ(e.to, "gold");
  EXPECT_FLOAT_EQ(e.direction.y, 1.0f);  // made a unit vector
  ASSERT_EQ(e.colors.size(), 2u);
  // A colour may have three channels or four; the fourth is read as alpha.
  EXPECT_FLOAT_EQ(e.colors[1].a, 0.5f);
  // The second emitter is an empty object. Comparing it with a new EmitterSettings keeps this
  // check right when the default count changes.
  EXPECT_EQ(fx->emitters[1].count, engine::EmitterSettings{}.count);
  EXPECT_EQ(bank.Find("nothing"), nullptr);
}

TEST(EffectBank, LoadRefusesWhatIsNoResourcePath) {
  EffectBank bank;
  std::string error;
  EXPECT_FALSE(bank.Load("../secrets", error));
  EXPECT_EQ(error, "resource path \"../secrets\" is not a name inside the assets folder");
}

}  // namespace
