/*
 * Writes the positions of a match's figures to the run's trace: players first, then the dog, then
 * the bone. A player or dog record comes from that figure alone, but the bone's also needs the
 * controller, because a held bone is located through the players' hand objects. The game state is
 * only read.
 */
#include "game/match/PositionTrace.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/scene/GameObject.h"
#include "engine/trace/Trace.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/match/GameController.h"

namespace {

/// A JSON triple in millimetres, formatted into `buf`; -0 prints as 0.
class Triple {
 public:
  explicit Triple(const engine::Vec3& v) {
    // Rounds in double to three decimals. The added 0.0 turns a negative zero positive: -0.0004
    // rounds to -0, and -0 + 0.0 is 0.
    auto mm = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0 + 0.0; };
    n_ = std::snprintf(buf_, sizeof buf_, "[%.3f,%.3f,%.3f]", mm(v.x), mm(v.y), mm(v.z));
  }
  // The view points into this object's buffer, so it must be used before the Triple dies. Callers
  // pass it on within the same full expression that creates the temporary. A failed format gives
  // an empty view.
  std::string_view json() const { return {buf_, static_cast<size_t>(n_ > 0 ? n_ : 0)}; }

 private:
  char buf_[96];
  int n_ = 0;
};

/// Where the limp figure is: its hips part, or the body while the puppet has no parts yet.
engine::Vec3 Hips(const Player& p) {
  if (const engine::PuppetMaster* pm = p.puppetController.get()) {
    const int hips = pm->partIndex(engine::BehaviourPuppet::kHips);
    if (hips >= 0) return pm->partPosition(hips);
  }
  return p.body()->position();
}

void TracePlayer(const Player& p) {
  p.world()
      ->run()
      .trace()
      .Record("pos")
      .Str("name", p.gameObject()->name())
      .Raw("body", Triple(p.body()->position()).json())
      .Raw("hips", Triple(Hips(p)).json())
      .Str("state", UnitStateName(p.unitState));
}

void TraceDog(const Dog& d) {
  const engine::NavMeshAgent* agent = d.agent.get();
  const Player* quarry = d.chaseUnit.get();
  // Having no quarry takes precedence over a stopped agent. A dog with a quarry but no agent
  // counts as "chase", with speed 0.
  std::string_view state = !quarry ? "wait" : agent && agent->isStopped ? "stop" : "chase";
  auto record = d.world()->run().trace().Record("pos");
  record.Str("name", d.gameObject()->name())
      .Raw("body", Triple(d.transform()->position()).json())
      .Str("state", state)
      .Num("speed", agent ? agent->speed : 0.0);
  // The "target" key is written either way, so each dog record has the same fields.
  if (quarry) {
    record.Str("target", quarry->gameObject()->name());
  } else {
    record.Raw("target", "null");
  }
}

void TraceBone(const GameController& c, const Bone& b) {
  auto record = b.world()->run().trace().Record("pos");
  record.Str("name", b.gameObject()->name());
  // An active bone object means a throw in flight; an inactive one sends the search to the
  // players' hands.
  if (b.gameObject()->activeSelf()) {
    record.Raw("body", Triple(b.transform()->position()).json()).Str("state", "flying");
    if (const Player* target = b.holdPlayer.get()) {
      record.Str("player", target->gameObject()->name());
    } else {
      record.Raw("player", "null");
    }
    return;
  }
  // Held: where the hand bone shows.
  for (const auto* list : {&c.playerList, &c.deadList}) {
    for (const auto& ref : *list) {
      const Player* p = ref.get();
      const engine::GameObject* hand = p ? p->boneTrans.get() : nullptr;
      // Tests the whole parent chain, so a hand switched on under an inactive parent does not
      // count. The first hand that shows wins, with playerList searched before deadList.
      if (!hand || !hand->activeInHierarchy()) continue;
      record.Raw("body", Triple(hand->transform()->position()).json())
          .Str("state", "held")
          .Str("player", p->gameObject()->name());
      return;
    }
  }
  // No hand shows the bone either; the record is still written, with nulls.
  record.Raw("body", "null").Str("state", "none").Raw("player", "null");
}

}  // namespace

void TracePositions(const GameController& controller) {
  // Leaves before any formatting or searching when tracing is off.
  if (!controller.world()->run().trace().enabled()) return;
  for (const auto* list : {&controller.playerList, &controller.deadList}) {
    for (const auto& ref : *list) {
      if (const Player* p = ref.get()) TracePlayer(*p);
    }
  }
  if (const Dog* d = controller.dog.get()) TraceDog(*d);
  if (const Bone* b = controller.bone.get()) TraceBone(controller, *b);
}
