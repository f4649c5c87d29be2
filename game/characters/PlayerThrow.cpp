// Player: holding, marking and throwing the bone, and the AI's throw decisions.
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/AniName.h"
#include "game/characters/Player.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/GameSound.h"
#include "game/core/TransformExtensions.h"
#include "game/match/GameController.h"

namespace {

/// One frame at 60 frames per second: how often an AI holder looks again for a target.
constexpr float kRetargetDelay = 0.016666668f;

engine::TweenManager* Tweens(const engine::Component* c) {
  engine::World* w = c->world();
  return w ? w->GetService<engine::TweenManager>() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (engine::GameObject* g = go.get()) g->SetActive(active);
}

}  // namespace

void Player::SetBoneOwner(bool isOwner, bool isAni) {
  engine::GameObject* hand = boneTrans.get();
  engine::TweenManager* tweens = Tweens(this);
  if (hand) {
    engine::Transform* t = hand->transform();
    // Read before the scale is zeroed: it is the goal of the growing tween, and it is put back
    // after the shrinking one so the hidden object is not left at zero size.
    const engine::Vec3 scale = t->localScale();
    if (isOwner) {
      if (isAni && tweens) {
        t->SetLocalScale(engine::Vec3::Zero());
        tweens->DOScale(t, scale, 0.5f);
      }
      hand->SetActive(true);
    } else if (isAni && tweens) {
      // The callback runs half a second later, so it looks the object up again through a Ref
      // instead of trusting the raw pointer.
      engine::Ref<engine::GameObject> handRef(hand);
      tweens->DOScale(t, engine::Vec3::Zero(), 0.5f).OnComplete([handRef, scale] {
        if (engine::GameObject* g = handRef.get()) {
          g->SetActive(false);
          g->transform()->SetLocalScale(scale);
        }
      });
    } else {
      hand->SetActive(false);
    }
  }
  // Changes at once, even while the hand object is still shrinking.
  isBoneHolder = isOwner;
}

void Player::OnPicked(bool isAni) {
  SetBoneOwner(true, isAni);
  world()->run().trace().Record("pick").Str("player", gameObject()->name());
  GameSound::Play(this, GameSound::kPick);
  GameController* c = controller.get();
  // A player already out still becomes the holder, but gets no mark and no throw timer; the
  // controller's DelayRandomBone takes over.
  if (isDead()) {
    if (c) c->DelayRandomBone(this);
  } else {
    if (!isSelf) {
      isFarDog = true;
      isFarWall = false;
      isFarObstacle = false;
      // A fallen AI player gets no timer here. OnFallEnd starts it once the figure is up, if it
      // can still throw.
      if (unitState != UnitState::Fall) StartAIThrow();
    }
    SetActive(redMarkTrans, true);
  }
  if (c) c->OnBonePicked(this);
}

// Holder and obstacle are opposites, the same rule HoldBodyWithFigure applies when a figure is
// standing again.
void Player::SetObstacle(bool isObstacleOn) {
  isBoneHolder = !isObstacleOn;
  SetIsObstacle(isObstacleOn);
}

void Player::SetSign(bool isShow) {
  SetActive(signTrans, isShow);
  if (isShow) {
    if (engine::GameObject* sign = signTrans.get()) {
      if (engine::Transform* sight =
              TransformExtensions::GetChildByName(sign->transform(), "sight")) {
        sight->gameObject()->SetActive(isSelf);
      }
    }
    // Only showing the sign resets the material. Hiding it leaves the current look alone.
    SetMaterial("Material/unit1");
  }
  SetActive(markTrans, false);
}

void Player::SetMark(bool isShow) {
  SetActive(markTrans, isShow);
  SetMaterial(isShow ? "Material/unit2" : "Material/unit1");
}

void Player::SetFollowMark(bool isShow) {
  SetActive(markTrans, false);
  SetActive(redMarkTrans, isShow);
}

void Player::AimStep() {
  if (!canThrow() || unitState != UnitState::Run) return;
  GameController* c = controller.get();
  if (!c) return;
  Player* target = c->OnCheckThrowPlayer(this);
  // Passed on even when null, so the controller also hears that there is no target now.
  c->SetThrowMark(target);
  engine::GameObject* sign = signTrans.get();
  engine::Transform* sight =
      sign ? TransformExtensions::GetChildByName(sign->transform(), "sight") : nullptr;
  engine::Transform* red = sight ? TransformExtensions::GetChildByName(sight, "red") : nullptr;
  engine::Transform* green = sight ? TransformExtensions::GetChildByName(sight, "green") : nullptr;
  if (red) red->gameObject()->SetActive(target == nullptr);
  if (green) green->gameObject()->SetActive(target != nullptr);
  if (target) Vibrate();
}

void Player::OnStopMove() {
  if (!isStart || unitState == UnitState::Throw || isDead()) return;
  GameController* c = controller.get();
  Player* target = canThrow() && c ? c->OnCheckThrowPlayer(this) : nullptr;
  if (target) {
    c->SetThrowMark(target);
    // ToThrowBone reads this target later, when the bone leaves the hand.
    throwPlayer = target;
    ChangeState(UnitState::Throw);
    SetTrigger(AniName::throw_, true);
    return;
  }
  OnIdle();
}

// The search starts 0.2 s early because RandomTarget spends 0.2 s turning the body. A drawn wait
// of 1.5 s looks for a target at 1.3 s and, if one is found at once, finishes the turn at 1.5 s.
// Cancelling the old handle first keeps a second pick or a recovery from a fall from leaving two
// timers running.
void Player::StartAIThrow() {
  const auto& row = delayList[static_cast<size_t>(aiLevel)];
  const float wait = world()->run().random().Range(row[0], row[1]);
  BehaviourExtensions::Cancel(this, delayThrow);
  delayThrow = BehaviourExtensions::Delay(this, wait - 0.2f, [this] { RandomTarget(); });
}

void Player::RandomTarget() {
  GameController* c = controller.get();
  if (!isStart || !canThrow() || !c) return;
  const int n = world()->run().random().Range(1, 101);
  const auto& w = randomList[static_cast<size_t>(aiLevel)];
  Player* target = nullptr;
  // The row's weights are stacked into bands. With weights 50, 30 and 10, a draw of 60 falls in
  // the second band (51 to 80), and a draw of 95 is past them all and leaves no target.
  if (n <= w[0]) {
    target = c->ToThrowPlayer(this);
  } else if (n <= w[0] + w[1]) {
    target = c->ToThrowDogNearestPlayer(this);
  } else if (n <= w[0] + w[1] + w[2]) {
    target = c->OnCheckThrowPlayer(this);
  }
  if (!target) {
    // The next try draws again, so it may use another way of choosing. The checks at the top end
    // this loop once the match stops or the player can no longer throw.
    delayThrow = BehaviourExtensions::Delay(this, kRetargetDelay, [this] { RandomTarget(); });
    return;
  }
  throwPlayer = target;
  engine::Transform* t = body();
  engine::Vec3 aim = t->eulerAngles();
  aim.y = HeadingTowards(target->body()->position());
  WriteBodyRotationBack();
  // Stays off through the turn and the throw. OnThrowFinished turns it on again, or OnFallEnd if a
  // fall cuts the throw short.
  canRotate = false;
  engine::TweenManager* tweens = Tweens(this);
  if (!tweens) return;
  // Ends a random turn in progress without its completion step.
  tweens->Kill(t);
  tweens->DORotate(t, aim, 0.2f).OnComplete([this] {
    // A figure that fell during the turn must not be switched from Fall to Throw.
    if (unitState == UnitState::Fall) return;
    ChangeState(UnitState::Throw);
    SetTrigger(AniName::throw_, true);
  });
}

void Player::ToThrowBone() {
  // If something such as a fall has changed the state since the throw began, the bone stays with
  // its holder.
  if (unitState != UnitState::Throw) return;
  if (engine::TweenManager* tweens = Tweens(this)) {
    tweens->Kill(body());
    tweens->Kill(transform());
  }
  SetBoneOwner(false, false);
  Player* target = throwPlayer.get();
  if (target) target->SetFollowMark(true);
  SetActive(redMarkTrans, false);
  engine::GameObject* hand = boneTrans.get();
  // SetBoneOwner has just hidden the hand object, but its transform still gives the point the bone
  // leaves from.
  const engine::Vec3 from = hand ? hand->transform()->position() : body()->position();
  if (GameController* c = controller.get(); c && target) {
    world()
        ->run()
        .trace()
        .Record("throw")
        .Str("from", gameObject()->name())
        .Str("to", target->gameObject()->name());
    GameSound::Play(this, GameSound::kThrow);
    c->OnThrowed(target, from);
  }
  throwPlayer.reset();
  SetSign(false);
  ChangeState(UnitState::Idle);
  Vibrate();
}

// The user's player waits for input again, while an AI player goes straight back to running and
// may turn once more.
void Player::OnThrowFinished() {
  if (isDead()) return;
  if (isSelf) {
    OnIdle();
  } else {
    OnRun();
    canRotate = true;
  }
}
