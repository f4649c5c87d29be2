#include "game/characters/Bone.h"

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/characters/Player.h"
#include "game/core/GameSound.h"
#include "game/match/GameController.h"

void Bone::SetCurPlayer(Player* p) { holdPlayer = p; }

void Bone::SetController(GameController* controller) { gameController = controller; }

void Bone::OnThrow(Player* player, const engine::Vec3& pos) {
  holdPlayer = player;
  gameObject()->SetActive(true);
  engine::Transform* t = transform();
  t->SetPosition(pos);
  // Faces the player's root, not its moving body, at its own height: the flight is level
  // from the start, also when it meets a wall before its first homing turn.
  if (player) {
    const engine::Vec3 root = player->transform()->position();
    t->LookAt({root.x, pos.y, root.z});
  }
  angleSpeed = 1.0f;
  if (rigidBody.get()) {
    engine::Random& random = world()->run().random();
    const float i = static_cast<float>(random.Range(-500, 500));
    const float j = static_cast<float>(random.Range(-500, 500));
    const float k = static_cast<float>(random.Range(-500, 500));
    // The mesh tumbles, not the bone: the homing turn would overwrite a spun body every frame,
    // and at a bounce a spun forward would tilt the line the next target is looked for along.
    spin_ = {i, j, k};
    const float rate = spin_.Length();
    if (rate > maxSpin) spin_ = spin_ * (maxSpin / rate);
  }
}

void Bone::OnPick() {
  holdPlayer.reset();
  gameObject()->SetActive(false);
}

void Bone::Update() {
  engine::Transform* t = transform();
  const float dt = world()->time().deltaTime;
  if (engine::GameObject* mesh = spinTrans.get()) {
    const float rate = spin_.Length();
    if (rate > 0.0f) {
      engine::Transform* m = mesh->transform();
      const float degrees = rate * dt * engine::mathf::kRad2Deg;
      m->SetLocalRotation(engine::Quat::AngleAxis(degrees, spin_ * (1.0f / rate)) *
                          m->localRotation());
    }
  }
  if (Player* target = holdPlayer.get()) {
    const engine::Vec3 p = t->position();
    const engine::Vec3 aim = target->body()->position();
    // Level flight at the bone's own height.
    t->LookAt({aim.x, p.y, aim.z});
    t->SetPosition(p + t->forward() * (dt * speed));
    angleSpeed += acceleration;
    return;
  }
  t->SetPosition(t->position() + t->forward() * (dt * speed));
}

void Bone::OnHitObstacle(engine::Transform* trans) {
  GameSound::Play(this, GameSound::kBounce);
  engine::Transform* t = transform();
  engine::Vec3 euler = t->eulerAngles();
  euler.y = trans->eulerAngles().y + world()->run().random().Range(-randomAngle, randomAngle);
  t->SetEulerAngles(euler);
  if (Player* old = holdPlayer.get()) old->SetFollowMark(false);
  GameController* c = gameController.get();
  Player* nearest = c ? c->GetBoneNearestPlayer(this) : nullptr;
  if (nearest) c->MakeQuarry(nearest);
  holdPlayer = nearest;
  if (c) c->SetThrowMark(nullptr);
  if (Player* next = holdPlayer.get()) next->SetFollowMark(true);
  // A new target may already be touching the bone (the thrower it bounced back to, say): it
  // must be able to pick it up, not only a player the bone touches from now on.
  auto* physics = world()->GetService<engine::PhysicsWorld>();
  engine::Collider* collider = gameObject()->GetComponentInChildren<engine::Collider>();
  if (physics && collider) physics->ForgetContacts(collider);
}
