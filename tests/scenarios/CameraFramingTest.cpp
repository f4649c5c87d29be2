// The camera shows the chase: over autoplayed matches the user's player, the quarry and the
// dog are on screen, clear of the labels along the top, most of the time; every player is in
// view before the first touch; catches happen in view.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "game/autoplay/Autoplay.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// The part of the screen a figure must stand in to count as seen: inside the edges and below
// the player count and the gold box. [Units: share of the viewport]
constexpr float kEdge = 0.03f;
constexpr float kTop = 0.88f;

bool InView(engine::World& world, const engine::Vec3& ground) {
  const engine::Camera* cam = engine::Camera::main(&world);
  if (!cam) return false;
  // A figure's middle, a metre above its feet.
  const engine::Vec3 v = cam->WorldToViewportPoint(ground + engine::Vec3{0.0f, 1.0f, 0.0f});
  return v.z > 0.0f && v.x > kEdge && v.x < 1.0f - kEdge && v.y > kEdge && v.y < kTop;
}

struct Seen {
  int frames = 0;
  int allThree = 0;
  int catches = 0;
  int catchesInView = 0;
  int levels = 0;
  int everyoneAtStart = 0;
};

void PlayMatch(int level, uint64_t seed, int width, int height, Seen& seen) {
  Scenario s(level, seed);
  ASSERT_TRUE(s.loaded());
  s.engine().screen().SetSize(width, height);
  Autoplay autoplay(s.world(), seed);
  s.Step(2);
  ++seen.levels;
  bool all = true;
  for (Player* p : s.Players()) all = all && InView(s.world(), p->body()->position());
  seen.everyoneAtStart += all;
  s.engine().SetPointerSource(&autoplay);
  std::vector<Player*> alive = s.Players();
  for (int f = 0; f < 60 * 90 && !s.controller()->isEnd; ++f) {
    s.Step();
    GameController* c = s.controller();
    // A catch: the player goes down where the dog reached it.
    for (Player*& p : alive) {
      if (p && p->isDead()) {
        ++seen.catches;
        seen.catchesInView += InView(s.world(), p->body()->position());
        p = nullptr;
      }
    }
    if (!c->isStart) continue;
    Player* self = s.self();
    Player* quarry = s.Holder();
    Dog* dog = s.dog();
    if (!self || !dog || self->isDead()) continue;
    ++seen.frames;
    seen.allThree += InView(s.world(), self->body()->position()) &&
                     (!quarry || InView(s.world(), quarry->body()->position())) &&
                     InView(s.world(), dog->transform()->position());
  }
  s.engine().SetPointerSource(&s.pointer());
}

// Three autoplayed matches on each level, at a 16:9 and a taller phone screen.
TEST(CameraFraming, TheChaseIsOnScreen) {
  struct Screen {
    int width, height;
  };
  for (const Screen& screen : {Screen{1080, 1920}, Screen{1080, 2340}}) {
    Seen seen;
    for (int level = 1; level <= 5; ++level) {
      for (uint64_t seed = 1; seed <= 3; ++seed)
        PlayMatch(level, seed, screen.width, screen.height, seen);
    }
    const double share = seen.frames ? static_cast<double>(seen.allThree) / seen.frames : 0.0;
    std::printf(
        "%dx%d: user, quarry and dog in view in %.1f %% of %d frames; every player in "
        "view before the touch in %d of %d levels; %d of %d catches in view\n",
        screen.width, screen.height, share * 100.0, seen.frames, seen.everyoneAtStart, seen.levels,
        seen.catchesInView, seen.catches);
    EXPECT_GT(seen.frames, 20000);  // the matches ran
    EXPECT_GT(share, 0.7);
    EXPECT_EQ(seen.everyoneAtStart, seen.levels);
    EXPECT_GT(seen.catchesInView, seen.catches * 3 / 4);
  }
}

}  // namespace
