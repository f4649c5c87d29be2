/*
 * Turns a runner to a random whole-degree heading at the match start, then drives it along its
 * forward axis by velocity in each physics step once isStart is set. The obstacle switch does
 * nothing if Init found no navigation obstacle.
 */
#include "game/characters/Enemy.h"

#include "engine/random/Random.h"
#include "game/characters/AniName.h"

void Enemy::Init() {
  Unit::Init();
  navMeshObstacle = gameObject()->GetComponentInChildren<engine::NavMeshObstacle>(true);
}

void Enemy::SetIsObstacle(bool on) {
  if (engine::NavMeshObstacle* o = navMeshObstacle.get()) o->SetEnabled(on);
}

void Enemy::OnGameStart(EventArgs& evt) {
  Unit::OnGameStart(evt);
  const int degrees = world()->run().random().Range(0, 360);
  transform()->Rotate({0, static_cast<float>(degrees), 0});
  SetTrigger(AniName::run);
}

void Enemy::Move() {
  if (!isStart) return;
  // Set, not added, every step: it presses on against whatever blocks it.
  if (engine::Rigidbody* rb = rigidBody.get())
    rb->SetVelocity(transform()->forward().Normalized() * speed);
}
