// The window's pointer through a pause: what the game is told, and when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/window/SdlPointerSource.h"

namespace {

using engine::PointerPhase;

// One step of a session: a pointer event from the window, a hold or its end, or a poll that
// the game takes (written as the events it gets: "d" down, "m" move, "u" up, with x).
struct Step {
  char what;  // 'd', 'm', 'u': pushed; 'H': hold; 'R': release the hold; 'P': poll
  float x = 0;
  const char* expect = "";
};

std::string Taken(engine::SdlPointerSource& source) {
  std::vector<engine::PointerEvent> out;
  source.Poll(0, out);
  std::string s;
  for (const auto& e : out) {
    s += e.phase == PointerPhase::Down ? 'd' : e.phase == PointerPhase::Move ? 'm' : 'u';
    s += std::to_string(static_cast<int>(e.position.x));
    s += ' ';
  }
  return s;
}

}  // namespace

TEST(SdlPointerSource, APressHeldThroughAPauseGoesOnAfterIt) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"held still through the pause: nothing to tell",
       {{'d', 10},
        {'m', 20},
        {'P', 0, "d10 m20 "},
        {'H'},
        {'P'},
        {'R'},
        {'P'},
        {'m', 30},
        {'P', 0, "m30 "}}},
      {"moved during the pause: goes on from where it is",
       {{'d', 10}, {'P', 0, "d10 "}, {'H'}, {'m', 50}, {'m', 60}, {'P'}, {'R'}, {'P', 0, "m60 "}}},
      {"let go during the pause: released where it was let go, at the resume",
       {{'d', 10},
        {'P', 0, "d10 "},
        {'H'},
        {'m', 40},
        {'u', 45},
        {'P'},
        {'R'},
        {'P', 0, "u45 "},
        {'d', 70},
        {'P', 0, "d70 "}}},
      {"a tap during the pause after letting go is not the game's",
       {{'d', 10},
        {'P', 0, "d10 "},
        {'H'},
        {'u', 12},
        {'d', 80},
        {'u', 80},
        {'R'},
        {'P', 0, "u12 "}}},
      {"a press that began in the pause is not the game's, nor its release",
       {{'H'}, {'d', 10}, {'R'}, {'m', 20}, {'u', 20}, {'P'}, {'d', 30}, {'P', 0, "d30 "}}},
      {"holding twice changes nothing",
       {{'d', 10}, {'P', 0, "d10 "}, {'H'}, {'H'}, {'m', 15}, {'R'}, {'R'}, {'P', 0, "m15 "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SdlPointerSource source;
    for (const Step& s : c.steps) {
      switch (s.what) {
        case 'd':
          source.Push(PointerPhase::Down, {s.x, 0});
          break;
        case 'm':
          source.Push(PointerPhase::Move, {s.x, 0});
          break;
        case 'u':
          source.Push(PointerPhase::Up, {s.x, 0});
          break;
        case 'H':
          source.SetHeld(true);
          break;
        case 'R':
          source.SetHeld(false);
          break;
        case 'P':
          EXPECT_EQ(Taken(source), s.expect);
          break;
      }
    }
  }
}

// A tap made while held is for what is drawn over the game, once.
TEST(SdlPointerSource, ATapWhileHeldIsForTheCardOnce) {
  engine::SdlPointerSource source;
  source.SetHeld(true);
  source.Push(PointerPhase::Down, {5, 6});
  source.Push(PointerPhase::Up, {7, 8});
  engine::Vec2 at;
  ASSERT_TRUE(source.TakeHeldTap(at));
  EXPECT_EQ(at, (engine::Vec2{7, 8}));
  EXPECT_FALSE(source.TakeHeldTap(at));
  EXPECT_EQ(Taken(source), "");
}
