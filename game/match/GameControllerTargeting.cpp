// GameController: who can receive the bone, and the hand-over of the bone between players.
#include <cmath>

#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/match/GameController.h"

namespace {

engine::Vec3 BodyPosition(const Player* p) { return p->body()->position(); }

}  // namespace

Player* GameController::InFront(const Player* p, const engine::Vec3& from,
                                const engine::Vec3& facing) const {
  const engine::Vec3 o = BodyPosition(p);
  const float range = maxDistance();
  Player* best = nullptr;
  float bestAngle = 0.0f;
  for (const auto& ref : playerList) {
    Player* q = ref.get();
    if (!q || q == p) continue;
    // In range of the thrower (exactly at the range counts), within 90 degrees of `facing`.
    if ((BodyPosition(q) - o).Length() > range) continue;
    const float a = engine::Vec3::Angle(facing, BodyPosition(q) - from);
    if (a > 90.0f) continue;
    // Strictly better only, so ties go to the earlier player.
    if (!best || a < bestAngle) {
      best = q;
      bestAngle = a;
    }
  }
  return best;
}

Player* GameController::OnCheckThrowPlayer(const Player* p) const {
  return p ? InFront(p, BodyPosition(p), p->body()->forward()) : nullptr;
}

Player* GameController::ToThrowPlayer(const Player* p) const {
  Player* self = player.get();
  if (!p || !self) return nullptr;
  return (BodyPosition(self) - BodyPosition(p)).Length() <= maxDistance() ? self : nullptr;
}

Player* GameController::ToThrowDogNearestPlayer(const Player* p) const {
  const Dog* d = dog.get();
  if (!p || !d) return nullptr;
  // The one the dog runs most directly towards, among those the thrower can reach.
  return InFront(p, d->transform()->position(), d->transform()->forward());
}

Player* GameController::GetBoneNearestPlayer(const Bone* p) const {
  if (!p) return nullptr;
  const engine::Vec3 b = p->transform()->position();
  // Along the level line of flight: the bone flies at its own height.
  const engine::Vec3 ahead = p->transform()->forward();
  const engine::Vec3 level{ahead.x, 0.0f, ahead.z};
  const engine::Vec3 f = level.SqrLength() > 1e-12f ? level : ahead;
  Player* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : playerList) {
    Player* q = ref.get();
    if (!q) continue;
    // Distance from the line through the bone along its heading, either way along it; from
    // the cross product, so a player on the line or at the bone reads 0 instead of NaN.
    const engine::Vec3 v = b - BodyPosition(q);
    const float s = engine::Vec3::Cross(v, f).Length() / f.Length();
    if (!best || s < bestDistance) {
      best = q;
      bestDistance = s;
    }
  }
  return best;
}

void GameController::MakeQuarry(Player* target) {
  for (const auto& ref : playerList) {
    Player* q = ref.get();
    if (!q) continue;
    q->SetBoneOwner(false, false);
    q->SetObstacle(q != target);
  }
  if (Dog* d = dog.get()) d->SetNavTarget(target);
}

std::array<float, 2> GameController::GetAngleByPlayerWithDog(const Player* p) const {
  const Dog* d = dog.get();
  if (!p || !d) return {-90.0f, 90.0f};
  const float a = p->HeadingTowards(d->transform()->position());
  return {a - 90.0f, a + 90.0f};
}

void GameController::SetThrowMark(Player* p) {
  for (const auto& ref : playerList) {
    if (Player* q = ref.get()) q->SetMark(p && q == p);
  }
}

void GameController::OnThrowed(Player* targetPlayer, const engine::Vec3& pos) {
  MakeQuarry(targetPlayer);
  if (Bone* b = bone.get()) b->OnThrow(targetPlayer, pos);
}

void GameController::OnBonePicked(Player* pickPlayer) {
  for (const auto& ref : playerList) {
    if (Player* q = ref.get()) q->SetSign(q == pickPlayer);
  }
}
