/*
 * Drives the chase over the navigation mesh. SetNavTarget picks the quarry and starts a chain of
 * delayed steps, in which AddSpeed raises the agent's speed and books the next step, until a step
 * is refused or StopDogMove cancels it. Update keeps the destination on the moving quarry while
 * the agent is not stopped. Touching a living bone holder ends the chase and resets the speed; the
 * agent stays stopped until SetNavTarget releases it.
 */
#include "game/characters/Dog.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "game/characters/Player.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/GameSound.h"
#include "game/presentation/OffScreenArrow.h"

void Dog::Init() {
  Charactor::Init();
  agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = agent.get()) {
    speed = a->speed;
    originSpeed = a->speed;
    angularSpeed = a->angularSpeed;
  }
}

void Dog::TraceChase() const {
  const engine::NavMeshAgent* a = agent.get();
  const Player* p = chaseUnit.get();
  auto record = world()->run().trace().Record("dog");
  record.Num("speed", a ? a->speed : 0.0);
  if (p) {
    record.Str("target", p->gameObject()->name());
  } else {
    record.Raw("target", "null");
  }
}

void Dog::SetNavTarget(Player* go) {
  engine::NavMeshAgent* a = agent.get();
  const bool changed = chaseUnit.get() != go;
  chaseUnit = go;
  if (a) {
    a->isStopped = false;
    if (go) a->SetDestination(go->body()->position());
    SetTrigger(a->speed >= kRunSpeed ? "run" : "walk");
  }
  // Drops the pending speed step before booking a new one, so two chains never run side by side.
  // The multiplier is not reset: a new quarry is chased at the speed already reached.
  BehaviourExtensions::CancelAll(this);
  delayAddSpeed();
  if (changed) TraceChase();
  if (changed && go) GameSound::Play(this, GameSound::kBark);
  // A catch is the start of a contact. A new quarry the dog already presses against (handed
  // the bone next to it, say) must start one again, or it could never be caught and the
  // match would never end.
  if (auto* physics = world()->GetService<engine::PhysicsWorld>()) {
    if (engine::Collider* body = gameObject()->GetComponentInChildren<engine::Collider>())
      physics->ForgetContacts(body);
  }
}

void Dog::delayAddSpeed() {
  BehaviourExtensions::Delay(this, kSpeedUpDelay, [this] { AddSpeed(); });
}

void Dog::AddSpeed() {
  speedOffset += 0.5f;
  // The base speed is multiplied, not the current one. With a base of 4 and a cap of 8, the steps
  // give 6 and then 8, which still passes; the next would be 10 and is refused.
  const float candidate = speedOffset * speed;
  // A refused step ends the chain: the multiplier stays raised, so every later step is too.
  if (candidate > maxSpeed) return;
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->speed = candidate;
  TraceChase();
  GameSound::Play(this, GameSound::kBark);
  if (a->speed >= kRunSpeed) SetTrigger("run");
  delayAddSpeed();
}

void Dog::StopDogMove() {
  engine::NavMeshAgent* a = agent.get();
  // Read before the reset, so the trace gets a record only if the speed really changes.
  const float before = a ? a->speed : 0.0f;
  if (a) a->isStopped = true;
  speedOffset = 1.0f;
  speed = originSpeed;
  if (a) a->speed = originSpeed;
  BehaviourExtensions::CancelAll(this);
  SetTrigger("attack");
  if (a && a->speed != before) TraceChase();
}

void Dog::SetNavSpeed(float spd) {
  speed = spd;
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  const float before = a->speed;
  // Replaces the base but keeps the multiplier: a new base of 4 at multiplier 1.5 gives 6.
  a->speed = speedOffset * spd;
  if (a->speed != before) TraceChase();
}

void Dog::Update() {
  engine::NavMeshAgent* a = agent.get();
  Player* p = chaseUnit.get();
  if (p && a && !a->isStopped) a->SetDestination(p->body()->position());
  CheckBound();
}

void Dog::OnCollisionEnter(const engine::Collision& c) {
  engine::Transform* other = c.transform;
  if (!other || !other->gameObject()->CompareTag("player")) return;
  Player* p = other->gameObject()->GetComponentInParent<Player>();
  if (!p) return;
  if (p->isBoneHolder && !p->isDead()) {
    world()->run().trace().Record("catch").Str("player", p->gameObject()->name());
    GameSound::Play(this, GameSound::kCatch);
    StopDogMove();
    p->OnColliderDog();
    transform()->LookAt(p->body()->position());
  } else if (!p->isDead()) {
    p->OnHitDog();
  }
}

void Dog::OnDestroy() {
  Charactor::OnDestroy();
  if (engine::Image* arrow = arrowImage.get()) arrow->gameObject()->SetActive(false);
}

void Dog::CheckBound() { PlaceOffScreenArrow(world(), arrowImage.get(), transform()->position()); }
