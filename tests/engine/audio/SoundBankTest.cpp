/*
 * Parses sound banks from JSON, checks the message for each kind of bad field, and turns good
 * definitions into samples to check their timing and level. Music is handled as a looping sound
 * whose notes have become layers, so both kinds go through Find and Synthesize. The last test
 * loads the game's own bank from the asset folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/audio/SoundBank.h"

namespace {

using engine::SoundBank;

struct BadBank {
  const char* json;
  const char* error;  // a part of the message
};

class SoundBankErrors : public ::testing::TestWithParam<BadBank> {};

TEST_P(SoundBankErrors, NamesTheFieldAtFault) {
  SoundBank bank;
  std::string error;
  EXPECT_FALSE(bank.Parse(GetParam().json, error));
  // A substring search, so a case may give the whole path to the field or just its end.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Messages give the path from the outer field inwards, with elements counted from 0. The repeated
// name "a" is therefore reported at element 1, the second use, and notes [60, 200] fails at
// element 1 because 60 is accepted and 200 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundBankErrors,
    ::testing::Values(
        BadBank{"[]", "Audio/Sounds.json: expected an object, found a list"},
        BadBank{"{\"sound\": []}", R"(field "sound": unknown field; did you mean "sounds"?)"},
        BadBank{R"({"sounds": [{"layers": [{}]}]})",
                R"(field "sounds": element 0: field "name": missing)"},
        BadBank{R"({"sounds": [{"name": "a"}]})",
                R"(field "sounds": element 0: field "layers": missing)"},
        BadBank{R"({"sounds": [{"name": "a", "layers": [{"wave": "organ"}]}]})",
                R"(field "sounds": element 0: field "layers": element 0: field "wave": expected)"},
        BadBank{R"({"sounds": [{"name": "a", "layers": [{"freq": 0}]}]})",
                R"(element 0: field "freq": expected a number from 1 to 20000, found 0)"},
        BadBank{R"({"sounds": [{"name": "a", "layers": [{"gain": 2}]}]})",
                R"(element 0: field "gain": expected a number from 0 to 1, found 2)"},
        BadBank{R"({"sounds": [{"name": "a", "layers": [{"gain": "x"}]}]})", "found a string"},
        BadBank{R"({"sounds": [{"name": "a", "layers": [{}]}, {"name": "a", "layers": [{}]}]})",
                R"(field "sounds": element 1: field "name": "a" named twice)"},
        BadBank{R"({"music": [{"name": "m", "tracks": [{"notes": [60, 200]}]}]})",
                R"(field "music": element 0: field "tracks": element 0: field "notes": element 1)"},
        BadBank{R"({"music": [{"name": "m", "tempo": 0, "tracks": []}]})",
                R"(field "music": element 0: field "tempo")"}));

TEST(SoundBank, MusicStepsBecomeNotesOfTheLoop) {
  SoundBank bank;
  std::string error;
  // 120 beats a minute, 2 steps a beat: a step lasts 0.25 s; four steps make a 1 s loop.
  ASSERT_TRUE(bank.Parse(R"({"music": [{"name": "m", "tempo": 120, "stepsPerBeat": 2,
      "tracks": [{"hold": 2, "octave": 1, "notes": [57, 0, 0, 69]}]}]})",
                         error))
      << error;
  const engine::SoundDef* m = bank.Find("m");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->loop);
  EXPECT_FLOAT_EQ(engine::SoundLength(*m), 1.0f);
  // A note of 0 is a rest and makes no layer, so four steps give two layers.
  ASSERT_EQ(m->layers.size(), 2u);
  // Note 57 raised by 12 semitones is 69, which is 440 Hz.
  EXPECT_NEAR(m->layers[0].freq, 440.0f, 0.01f);  // A3 an octave up
  // Step 3 * 0.25 s = 0.75 s; the rests still take up their time.
  EXPECT_FLOAT_EQ(m->layers[1].start, 0.75f);
  // Two steps of 0.25 s. The note ends at 1.25 s, 0.25 s beyond the loop.
  EXPECT_FLOAT_EQ(m->layers[1].duration, 0.5f);  // held over the end: it wraps to the start
  const std::vector<float> s = engine::Synthesize(*m, 8000);
  // Exactly 1 s at 8000 samples a second: the overhanging tail does not lengthen the buffer.
  ASSERT_EQ(s.size(), 8000u);
  // The second note's tail lies at the loop's head, where the first note also sounds.
  float head = 0.0f;
  // The wrapped tail covers 0.25 s, samples 0 to 1999, and the range stays inside it.
  for (int i = 100; i < 2000; ++i) head = std::max(head, std::abs(s[i]));
  EXPECT_GT(head, 0.5f);
}

TEST(SoundBank, LayersSoundOnlyWithinTheirTime) {
  SoundBank bank;
  std::string error;
  ASSERT_TRUE(bank.Parse(R"({"sounds": [{"name": "a", "layers": [
      {"wave": "square", "freq": 100, "start": 0.5, "duration": 0.25, "attack": 0, "release": 0}]}]})",
                         error));
  const std::vector<float> s = engine::Synthesize(*bank.Find("a"), 1000);
  // The length runs from time 0 to the layer's end: (0.5 + 0.25) s * 1000 = 750 samples, the
  // silent lead included.
  ASSERT_EQ(s.size(), 750u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  // No gain is given, so 0.5 is the default level; a square wave without ramps keeps that
  // magnitude throughout, whatever its sign.
  for (int i = 500; i < 750; ++i) ASSERT_NEAR(std::abs(s[i]), 0.5f, 1e-6f) << i;
}

TEST(SoundBank, TheGamesBankLoadsWithEverySoundTheGameStarts) {
  // Load takes no path of its own, so the root has to be set first.
  engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
  SoundBank bank;
  std::string error;
  ASSERT_TRUE(bank.Load(error)) << error;
  for (const char* name : {"throw", "bounce", "pick", "bark", "catch", "fall", "wall", "coins",
                           "win", "loss", "tap", "music"}) {
    const engine::SoundDef* def = bank.Find(name);
    // Has to stop the test on failure, as the next line dereferences def.
    ASSERT_NE(def, nullptr) << name;
    const std::vector<float> s = engine::Synthesize(*def, 48000);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f) << name << " is all but silent";
    // At 48000 samples a second this caps each sound, the music loop included, at 20 s.
    EXPECT_LT(s.size(), 48000u * 20) << name;
  }
  engine::Resources::SetRoot("");
}

}  // namespace
