/*
 * Carries a figure from creation to removal: Init caches its animator and body, then Start puts it
 * in Idle and subscribes it to the match start. State and animation are set separately.
 * ChangeState reports a state to OnStateChanged only when it differs from the old one, and
 * SetTrigger drops a repeat of the current name unless told otherwise. OnWin and OnFail write the
 * state first, then the animation.
 */
#include "game/characters/Charactor.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/characters/AniName.h"
#include "game/core/EventUtil.h"
#include "game/core/GameEvent.h"
#include "game/match/GameController.h"

void Charactor::Init() {
  engine::GameObject* go = gameObject();
  engine::Animator* found = go->GetComponent<engine::Animator>();
  if (!found) found = go->GetComponentInChildren<engine::Animator>(true);
  animator = found;
  rigidBody = go->GetComponent<engine::Rigidbody>();
}

void Charactor::Start() {
  SetState(UnitState::Idle);
  SetTrigger(AniName::idle);
  AddListener();
}

void Charactor::AddListener() {
  EventUtil::AddListener(GameEvent::GAME_START, EventHandler::Of(this, &Charactor::OnGameStart));
}

void Charactor::RemoveListener() {
  EventUtil::RemoveListener(GameEvent::GAME_START, EventHandler::Of(this, &Charactor::OnGameStart));
}

void Charactor::OnGameStart(EventArgs&) {}

void Charactor::SetTrigger(const std::string& name, bool isRepeat) {
  engine::Animator* anim = animator.get();
  if (!isRepeat && name == curAnimation) return;
  // A trigger set but not yet taken must not fire later.
  if (anim && !curAnimation.empty() && name != curAnimation) anim->ResetTrigger(curAnimation);
  if (anim) anim->SetTrigger(name);
  // Recorded even without an animator, so the repeat check above works the same for a figure that
  // has none.
  curAnimation = name;
}

void Charactor::SetState(UnitState state) { ChangeState(state); }

void Charactor::ChangeState(UnitState state) {
  UnitState from = unitState;
  unitState = state;
  if (from != state) OnStateChanged(from, state);
}

void Charactor::OnWin() {
  ChangeState(UnitState::Win);
  SetTrigger(AniName::win);
}

void Charactor::OnFail() {
  // There is no separate failed state: Win means out of play.
  ChangeState(UnitState::Win);
  SetTrigger(AniName::fail);
}

void Charactor::SetController(GameController* control) { controller = control; }

void Charactor::OnDead() {
  if (engine::World* w = world()) w->Destroy(gameObject());
}
