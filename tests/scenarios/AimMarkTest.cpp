// The target mark shows whom a release throws to. Over autoplayed matches: while the user's
// player holds the bone and runs, the player marked in the frame drawn is the one the game's
// targeting query picks for that frame (the mark trails it by a frame where a pick or a turn
// comes after the aiming step), and at least one player is marked whenever one is in reach.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/ui/Image.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/TransformExtensions.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// The ring around an off-screen marker, shown or not; false without a marker on screen.
bool MarkerRinged(Player* p, bool* shown) {
  engine::Image* arrow = p->arrowImage.get();
  *shown = arrow && arrow->gameObject()->activeInHierarchy();
  if (!*shown) return false;
  engine::Transform* ring = TransformExtensions::GetChildByName(arrow->transform(), "Target");
  return ring && ring->gameObject()->activeInHierarchy();
}

// The players showing the target mark, and the last of them.
int Marked(Scenario& s, Player** last) {
  int n = 0;
  *last = nullptr;
  for (Player* p : s.Players()) {
    const engine::GameObject* mark = p->markTrans.get();
    if (mark && mark->activeInHierarchy()) {
      ++n;
      *last = p;
    }
  }
  return n;
}

TEST(AimMark, TheMarkedPlayerIsTheOneTheThrowWouldPick) {
  int aimed = 0, trailing = 0, releases = 0, releasesAsMarked = 0, offScreen = 0, ringed = 0;
  int strayRings = 0;
  for (int level = 1; level <= 5; ++level) {
    for (uint64_t seed = 1; seed <= 2; ++seed) {
      Scenario s(level, seed);
      ASSERT_TRUE(s.loaded());
      Autoplay autoplay(s.world(), seed);
      s.Step(2);
      s.engine().SetPointerSource(&autoplay);
      for (int f = 0; f < 60 * 60 && !s.controller()->isEnd; ++f) {
        Player* self = s.self();
        if (!self) break;
        Player* shown = nullptr;
        Marked(s, &shown);
        const bool wasThrowing = self->unitState == UnitState::Throw;
        s.Step();
        if (!wasThrowing && self->unitState == UnitState::Throw) {
          ++releases;
          releasesAsMarked += shown == self->throwPlayer.get();
        }
        if (!s.controller()->isStart || !self->canThrow() || self->unitState != UnitState::Run) {
          continue;
        }
        Player* pick = s.controller()->OnCheckThrowPlayer(self);
        Player* now = nullptr;
        const int marks = Marked(s, &now);
        EXPECT_LE(marks, 1) << "level " << level << " seed " << seed << " frame " << s.frame();
        for (Player* p : s.Players()) {
          bool onScreen = false;
          if (p != pick && MarkerRinged(p, &onScreen)) ++strayRings;
        }
        if (!pick) continue;
        ++aimed;
        trailing += now != pick;
        bool markerShown = false;
        const bool ring = MarkerRinged(pick, &markerShown);
        if (markerShown) {
          if (offScreen == 0) {
            std::printf("aim mark: first off-screen target level %d seed %d frame %lld\n", level,
                        static_cast<int>(seed), static_cast<long long>(s.frame()));
          }
          ++offScreen;
          ringed += ring;
        }
      }
      s.engine().SetPointerSource(&s.pointer());
    }
  }
  ASSERT_GT(aimed, 100);
  EXPECT_GT(releases, 20);
  // Frames where a pick-up or a turn came after the aiming step: the mark follows next frame.
  EXPECT_LE(trailing * 50, aimed) << trailing << " of " << aimed << " aimed frames";
  // Off screen, the target's marker is ringed (a frame late at most), and no other is.
  EXPECT_GT(offScreen, 0);
  EXPECT_GE(ringed * 10, offScreen * 9) << ringed << " of " << offScreen;
  EXPECT_LE(strayRings * 50, aimed) << strayRings;
  // The centred stick of a release turns the player a sixth of the way towards world +z before
  // the throw picks its target, so the pick at a release may differ from the frame before's.
  std::printf(
      "aim mark: %d aimed frames, %d trailing, %d off screen (%d ringed, %d stray rings); %d "
      "releases, %d to the player marked\n",
      aimed, trailing, offScreen, ringed, strayRings, releases, releasesAsMarked);
}

}  // namespace
