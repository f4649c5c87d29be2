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
