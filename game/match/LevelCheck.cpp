/*
 * Gathers what is wrong with a set-up level into one list, in the order found. CheckLevel looks
 * first at the cast, then at names and isSelf flags, then at positions against the "Bound" box,
 * and last at whether the dog can walk to the players. A finding in the earlier stages does not
 * stop the later ones, but the walking stage returns as soon as one finding leaves its remaining
 * questions without meaning. Scenery far outside the box gives warnings; all other findings are
 * errors.
 */
#include "game/match/LevelCheck.h"

#include <cmath>
#include <cstdio>

#include "engine/math/Bounds.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Enemy.h"
#include "game/characters/Player.h"
#include "game/core/TransformExtensions.h"
#include "game/match/GameController.h"
#include "game/match/Level.h"

namespace {

// A figure this far outside the "Bound" box is placed by mistake; scenery may stand further
// out (a windmill on the horizon), but not this far. [Units: m]
constexpr float kFigureMargin = 1.0f;
constexpr float kSceneryMargin = 50.0f;
// The dog touches whoever it reaches at this distance between their centres, so it must not
// stop further away, and a path that ends further from a player does not reach it. [Units: m]
constexpr float kReach = 1.0f;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string Metres(float d) {
  // Rounds to whole metres, so 1.4 m outside reads "1 m". snprintf cuts an overlong number instead
  // of writing past the array.
  char text[32];
  std::snprintf(text, sizeof text, "%.0f m", static_cast<double>(d));
  return text;
}

// How far `p` lies outside `box`; 0 inside.
float Outside(const engine::Bounds& box, const engine::Vec3& p) {
  // The closest point to a position inside the box is that position itself, which gives the 0.
  // With a box face at x = 10, a point straight out at x = 12 gives 2.
  return engine::Vec3::Distance(box.ClosestPoint(p), p);
}

// The object in moveTrans counts as the player's position, and the player's own transform stands
// in when it is unset. The box check and the path check both ask here, so they judge the same
// spot.
engine::Vec3 BodyOf(const Player& p) {
  const engine::GameObject* body = p.moveTrans.get();
  return (body ? body->transform() : p.transform())->position();
}

// Distance on the ground plane. Height is left out so that a body whose centre is above the floor
// is not counted as further away.
float Across(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Walks the tree below `t` depth first and measures each child's position; `t` itself is not
// measured. `skip` is left out together with everything under it.
void Scenery(const engine::Transform* t, const engine::Bounds& box, const engine::Transform* skip,
             std::vector<LevelProblem>& out) {
  for (int i = 0; i < t->childCount(); ++i) {
    const engine::Transform* c = t->GetChild(i);
    if (c == skip) continue;
    if (const float d = Outside(box, c->position()); d > kSceneryMargin) {
      out.push_back({false, "object " + Quoted(c->gameObject()->name()) + " stands " + Metres(d) +
                                " outside the \"Bound\" box"});
      continue;  // its children go with it
    }
    Scenery(c, box, skip, out);
  }
}

}  // namespace

// `navigation` may be null: the cast, names and positions are still checked, and the walking stage
// is left out.
std::vector<LevelProblem> CheckLevel(GameController& controller,
                                     const engine::NavigationWorld* navigation) {
  std::vector<LevelProblem> out;
  auto error = [&out](std::string text) { out.push_back({true, std::move(text)}); };
  engine::Transform* root = controller.transform();

  if (!controller.level.get()) error("no Level component on its root");
  if (!controller.bone.get()) error("no active Bone");
  if (!controller.player.get()) error("no Player with isSelf set");
  // Counts the list's entries, whether or not their references still resolve; the loops below work
  // on the resolved players.
  if (controller.playerList.size() < 2) error("fewer than two players");
  const Dog* dog = controller.dog.get();
  if (!dog) error("no Dog");

  std::vector<const Player*> players;
  for (const auto& ref : controller.playerList) {
    if (const Player* p = ref.get()) players.push_back(p);
  }
  for (size_t i = 0; i < players.size(); ++i) {
    const std::string& name = players[i]->gameObject()->name();
    // Compares with earlier players only, so a pair is reported once. The break keeps it to one
    // error per player: three of the same name give two errors.
    for (size_t j = 0; j < i; ++j) {
      if (players[j]->gameObject()->name() == name) {
        error("two players are named " + Quoted(name) +
              "; each player needs a name of its own (traces and reports tell them apart by it)");
        break;
      }
    }
  }
  std::vector<const Player*> selves;
  for (const Player* p : players) {
    if (p->isSelf) selves.push_back(p);
  }
  if (selves.size() > 1) {
    std::string names;
    for (size_t i = 0; i < selves.size(); ++i) {
      // Three names come out as "A", "B" and "C": nothing before the first, " and " before the
      // last, a comma before those between.
      names += i == 0 ? "" : i + 1 == selves.size() ? " and " : ", ";
      names += Quoted(selves[i]->gameObject()->name());
    }
    error("players " + names + (selves.size() == 2 ? " both" : " all") +
          " have isSelf set; the user steers one player, and only the last would be the user's");
  }

  // Needed twice: for its collider, and as the subtree that the scenery walk leaves out.
  const engine::Transform* boundObject = TransformExtensions::GetChildByName(root, "Bound");
  const engine::BoxCollider* boundBox =
      boundObject ? boundObject->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
  if (!boundObject) {
    error("no object named \"Bound\"");
  } else if (!boundBox) {
    error("the object \"Bound\" has no BoxCollider to hold the camera in");
  } else {
    const engine::Bounds box = boundBox->bounds();
    auto figure = [&](const std::string& what, const engine::Vec3& at) {
      if (const float d = Outside(box, at); d > kFigureMargin) {
        error(what + " stands " + Metres(d) + " outside the \"Bound\" box");
      }
    };
    for (const Player* p : players) figure("player " + Quoted(p->gameObject()->name()), BodyOf(*p));
    if (dog) figure("the dog", dog->transform()->position());
    std::vector<Enemy*> enemies;
    root->gameObject()->GetComponentsInChildren(enemies);
    for (const Enemy* e : enemies) {
      // The same choice as BodyOf makes for players: the moved body if there is one, else the
      // enemy itself.
      const engine::GameObject* body = e->moveTrans.get();
      figure("enemy " + Quoted(e->gameObject()->name()),
             (body ? body->transform() : e->transform())->position());
    }
    Scenery(root, box, boundObject, out);
  }

  if (!navigation) return out;
  // Without a floor the checks below would fail for this same cause, so this one error stands for
  // them.
  if (!navigation->built() || navigation->stats().polygons == 0) {
    error("nothing to walk on: no navigation-static floor, so the dog cannot move");
    return out;
  }
  const engine::NavMeshAgent* agent = dog ? dog->agent.get() : nullptr;
  if (dog && !agent) error("the dog has no NavMeshAgent");
  // Also covers a missing dog, which has been reported above.
  if (!agent) return out;
  // Stopping at exactly 1 m already counts as too far, while 0.9 m passes.
  if (agent->stoppingDistance >= kReach) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(agent->stoppingDistance));
    error(std::string("the dog's NavMeshAgent stops ") + text +
          " m short of whoever it chases and never touches them (below 1 m it does)");
  }
  if (!agent->isOnNavMesh()) {
    error(
        "the dog is not on the navigation mesh (no navigation-static floor under it), so it "
        "cannot move");
    return out;
  }
  const engine::Vec3 from = dog->transform()->position();
  std::vector<engine::Vec3> corners;
  for (const Player* p : players) {
    const engine::Vec3 at = BodyOf(*p);
    // A path can be found and still end short of the player, so its last corner is measured too:
    // 0.8 m away passes, 1.2 m does not. The empty test must come before back(), which is
    // undefined on an empty vector.
    const bool reached = navigation->CalculatePath(from, at, corners) && !corners.empty() &&
                         Across(corners.back(), at) <= kReach;
    if (!reached) {
      error("the dog cannot reach player " + Quoted(p->gameObject()->name()) +
            " on the navigation mesh (walled in, or off the floor)");
    }
  }
  return out;
}
