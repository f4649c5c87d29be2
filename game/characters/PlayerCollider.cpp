/*
 * Sorts physics contacts by the tag on the touched collider's object and drops those with no
 * player or no tagged object. Bone contacts from both handlers meet in TryPick, which tells the
 * bone before the player. Obstacles count in solid collisions only, while walls and bones count in
 * triggers too.
 */
#include "game/characters/PlayerCollider.h"

#include "engine/scene/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/characters/Bone.h"
#include "game/characters/Player.h"
#include "game/core/GameSound.h"

namespace {

engine::GameObject* ColliderObject(const engine::Collision& c) {
  return c.collider ? c.collider->gameObject() : c.gameObject;
}

}  // namespace

void PlayerCollider::TryPick(engine::GameObject* hit) {
  Player* p = player.get();
  Bone* bone = hit ? hit->GetComponentInParent<Bone>() : nullptr;
  // Only the player in the bone's holdPlayer can take it; contact by another player changes
  // nothing.
  if (!p || !bone || bone->holdPlayer.get() != p) return;
  bone->OnPick();
  p->OnPicked(false);
}

void PlayerCollider::OnCollisionEnter(const engine::Collision& c) {
  Player* p = player.get();
  engine::GameObject* tagged = ColliderObject(c);
  if (!p || !tagged) return;
  if (tagged->CompareTag("bone")) {
    TryPick(c.gameObject);
  } else if (tagged->CompareTag("obstacle")) {
    p->OnHitObstacle(c.transform);
  } else if (tagged->CompareTag("wall")) {
    if (p->isSelf) GameSound::Play(this, GameSound::kWall);
    p->OnHitWall(c.transform);
  }
}

void PlayerCollider::OnTriggerEnter(const engine::Collision& c) {
  Player* p = player.get();
  engine::GameObject* tagged = ColliderObject(c);
  if (!p || !tagged) return;
  if (tagged->CompareTag("bone")) {
    TryPick(tagged);
  } else if (tagged->CompareTag("wall")) {
    if (p->isSelf) GameSound::Play(this, GameSound::kWall);
    p->OnHitWall(tagged->transform());
  }
}
