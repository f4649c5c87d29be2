// Player: falls, getting up, the dog's catch and the end of the match.
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/AniName.h"
#include "game/characters/Player.h"
#include "game/core/ResMgr.h"
#include "game/match/GameController.h"
#include "game/presentation/CountDown.h"
#include "game/services/Vibrator.h"

namespace {

/// Knock-out distance while down (nothing knocks a falling figure further) and once up.
constexpr float kFallenKnockOut = 10.0f;
constexpr float kStandingKnockOut = 0.1f;
constexpr float kDieEffectSeconds = 4.0f;

}  // namespace

bool Player::OnMessage(std::string_view message) {
  // The balance behaviour's notices, wired by name in the template.
  if (message == "OnFall") {
    OnFall();
  } else if (message == "OnGetUpProne") {
    OnGetUpProne();
  } else if (message == "OnGetUpSupine") {
    OnGetUpSupine();
  } else {
    return false;
  }
  return true;
}

void Player::HoldBodyWithFigure() {
  const engine::BehaviourPuppet* balance = puppet.get();
  const bool down = unitState == UnitState::Fall ||
                    (balance && balance->state != engine::BehaviourPuppet::kBalanced);
  engine::Rigidbody* rb = rigidBody.get();
  engine::GameObject* bodyObject = body()->gameObject();
  if (!down && !isDead()) {
    if (holding_) {
      bodyObject->SetLayer(standingLayer_);
      SetIsObstacle(!isBoneHolder);
    }
    holding_ = false;
    return;
  }
  // Nothing drives a body that is down or out, and it has no drag: a push would leave it
  // sliding off while the figure lies where it fell, taking the collider, the marks and the
  // camera with it. So it is held: with the hips of the limp figure while that lies or is
  // pushed about, still while the figure gets up (the pins draw it to the body), and where it
  // is for a winner. Runners pass over a figure on the ground rather than shove its body (or
  // trip over it); the dog still reaches a fallen quarry, and a thrown bone its target.
  engine::Transform* t = body();
  if (!holding_) heldAt_ = t->position();
  holding_ = true;
  const int layer = isDead() ? outLayer_ : downLayer_;
  if (layer >= 0 && bodyObject->layer() != layer) bodyObject->SetLayer(layer);
  // Nor does a figure on the ground bar the dog's way: one fallen beside a cornered quarry
  // kept the dog off it for as long as it lay there.
  if (engine::NavMeshObstacle* o = navMeshObstacle.get(); o && o->enabled()) o->SetEnabled(false);
  if (!rb) return;
  rb->SetVelocity(engine::Vec3::Zero());
  rb->SetAngularVelocity(engine::Vec3::Zero());
  const engine::PuppetMaster* pm = puppetController.get();
  const bool limp = pm && !pm->followsAnimation() &&
                    (pm->state == engine::PuppetMaster::kDead ||
                     (balance && balance->state == engine::BehaviourPuppet::kUnpinned));
  const int hips = limp ? pm->partIndex(engine::BehaviourPuppet::kHips) : -1;
  if (hips >= 0) {
    const engine::Vec3 at = pm->partPosition(hips);
    heldAt_ = {at.x, heldAt_.y, at.z};
  }
  t->SetPosition(heldAt_);
}

void Player::OnFall() {
  if (isDead()) return;
  ChangeState(UnitState::Fall);
  if (engine::BehaviourPuppet* p = puppet.get()) p->knockOutDistance = kFallenKnockOut;
  SetTrigger(AniName::fall);
  StopDelays();
  if (!isSelf) KillBodyTweens();
}

void Player::OnFallBegin() {
  if (isDead()) return;
  ChangeState(UnitState::Fall);
  if (engine::BehaviourPuppet* p = puppet.get()) p->knockOutDistance = kFallenKnockOut;
  StopDelays();
  if (isSelf) {
    Vibrate();
  } else {
    KillBodyTweens();
  }
}

void Player::OnGetUpProne() {
  if (engine::Rigidbody* rb = rigidBody.get()) rb->SetVelocity(engine::Vec3::Zero());
  SetTrigger("getupprone");
}

void Player::OnGetUpSupine() {
  if (engine::Rigidbody* rb = rigidBody.get()) rb->SetVelocity(engine::Vec3::Zero());
  SetTrigger("getupsupine");
}

void Player::OnFallEnd() {
  if (isDead()) return;
  if (engine::BehaviourPuppet* p = puppet.get()) p->knockOutDistance = kStandingKnockOut;
  if (isSelf) {
    engine::Joystick* stick = joystick.get();
    if (stick && (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f)) {
      OnRun();
    } else {
      OnIdle();
    }
    return;
  }
  OnRun();
  DoRotateAngle();
  CheckAIMove();
  canRotate = true;
  if (canThrow()) {
    isFarDog = true;
    isFarWall = false;
    isFarObstacle = false;
    StartAIThrow();
  }
}

void Player::OnColliderDog() {
  if (isDead()) return;
  StopDelays();
  KillBodyTweens();
  ChangeState(UnitState::End);
  if (engine::PuppetMaster* pm = puppetController.get()) pm->state = engine::PuppetMaster::kDead;
  if (GameController* c = controller.get(); c && !c->isEnd) c->OnUnitDead(this);
  SetSign(false);
  if (engine::GameObject* m = redMarkTrans.get()) m->SetActive(false);
  if (engine::Image* arrow = arrowImage.get()) arrow->gameObject()->SetActive(false);
  // The effect is decoration: without it the catch goes on.
  if (engine::GameObject* effect = ResMgr::ins()->GetObject("effects/Die")) {
    engine::Transform* b = body();
    effect->transform()->SetPosition(b->position());
    effect->transform()->SetParent(b, true);
    effect->AddComponent<CountDown>()->DelayRemove(kDieEffectSeconds);
  }
  if (!isSelf) SetMaterial("Material/unit3");
}

void Player::OnWin() {
  isStart = false;
  if (engine::PuppetMaster* pm = puppetController.get())
    pm->mode = engine::PuppetMaster::kModeDisabled;
  if (engine::Image* t = titleImage.get()) t->gameObject()->SetActive(false);
  Charactor::OnWin();
}

void Player::OnFail() {
  isStart = false;
  ChangeState(UnitState::Win);
  if (engine::Image* t = titleImage.get()) t->gameObject()->SetActive(false);
}

void Player::Vibrate() const {
  // A decided match gives no more feedback: the walls the user's limp body slides into and
  // the throws of the AI players left after a loss are not the user's moments any more.
  if (const GameController* c = controller.get(); c && c->isEnd) return;
  Vibrator::SetVibrator();
}

void Player::AddForce(const engine::Vec3& contactNormal) {
  if (engine::Rigidbody* rb = rigidBody.get()) {
    rb->AddForce(contactNormal * 200.0f, engine::ForceMode::VelocityChange);
  }
}
