#pragma once
#include <string>
#include <vector>

class GameController;
namespace engine {
class NavigationWorld;
}

/// One thing wrong with a level, in the words a designer would want to hear it.
struct LevelProblem {
  /// An error keeps the match from working (it freezes, never ends, or leaves a player out);
  /// a warning is likely a slip that does not.
  bool error = true;
  std::string text;
};

/// What is wrong with the level that `controller` has just set up: parts of the cast missing,
/// two players of one name, two user's players, figures far outside the "Bound" box, and,
/// with the navigation mesh built from the level, no floor, a dog off the mesh, a dog that
/// stops short of whoever it chases, and players it cannot reach (boxed in, or cut off by a
/// wall). The level flow logs these at every level load, and `hotbone check` lists them.
std::vector<LevelProblem> CheckLevel(GameController& controller,
                                     const engine::NavigationWorld* navigation);
