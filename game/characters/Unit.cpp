#include "game/characters/Unit.h"

#include "engine/math/Mathf.h"
#include "engine/random/Random.h"

void Unit::Init() {
  // The body carries the animator and the rigid body; the puppet may sit anywhere below.
  engine::GameObject* bodyObject = moveTrans.get();
  if (!bodyObject) bodyObject = gameObject();
  animator = bodyObject->GetComponentInChildren<engine::Animator>(true);
  rigidBody = bodyObject->GetComponent<engine::Rigidbody>();
  puppetController = gameObject()->GetComponentInChildren<engine::PuppetMaster>(true);
}

void Unit::Start() {
  Charactor::Start();
  // Figures built from one template must not run their loops in step.
  if (engine::Animator* a = animator.get()) {
    a->SetFloat("offset", world()->run().random().Range(0.0f, 0.5f));
  }
}

void Unit::OnGameStart(EventArgs&) {
  isStart = true;
  if (engine::Rigidbody* rb = rigidBody.get()) rb->constraints = kRunningConstraints;
}

void Unit::OnCollisionHit(const engine::Vec3& force) {
  isStart = false;
  if (engine::Rigidbody* rb = rigidBody.get()) rb->AddForce(force, engine::ForceMode::Impulse);
}

engine::Transform* Unit::body() const {
  engine::GameObject* b = moveTrans.get();
  return b ? b->transform() : gameObject()->transform();
}

engine::RoutineScheduler::Step Unit::FadeOutPinWeight() {
  engine::Ref<Unit> self(this);
  return [self](float dt) {
    Unit* u = self.get();
    engine::PuppetMaster* p = u ? u->puppetController.get() : nullptr;
    if (!p || p->pinWeight <= 0.0f) return true;
    p->pinWeight = engine::mathf::MoveTowards(p->pinWeight, 0.0f, dt * u->fadeOutPinWeightSpeed);
    return false;
  };
}

engine::RoutineScheduler::Step Unit::FadeOutMuscleWeight() {
  engine::Ref<Unit> self(this);
  return [self](float dt) {
    Unit* u = self.get();
    engine::PuppetMaster* p = u ? u->puppetController.get() : nullptr;
    if (!p || p->muscleWeight <= 0.0f) return true;
    // Settles at the dead weight and holds it there until stopped with the component.
    p->muscleWeight = engine::mathf::MoveTowards(p->muscleWeight, u->deadMuscleWeight,
                                                 dt * u->fadeOutMuscleWeightSpeed);
    return false;
  };
}
