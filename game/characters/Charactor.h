#pragma once
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/characters/UnitState.h"

class EventArgs;
class GameController;

/// Base of every figure that moves in a match: finds its animator and body, plays animations
/// through triggers that never re-fire the current one, holds the figure's state and joins the
/// match start through the event bus.
class Charactor : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  UnitState unitState = UnitState::Idle;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Ref<GameController> controller;
  /// The trigger fired last; empty until the first.
  std::string curAnimation;

  void Awake() override { Init(); }
  virtual void Init();
  void Start() override;
  virtual void AddListener();
  virtual void RemoveListener();
  virtual void OnGameStart(EventArgs& evt);
  virtual void SetTrigger(const std::string& name, bool isRepeat = false);
  virtual void SetState(UnitState state);
  void Update() override {}
  void FixedUpdate() override { Move(); }
  virtual void Move() {}
  virtual void OnWin();
  virtual void OnFail();
  virtual void SetController(GameController* control);
  virtual void OnDead();
  void OnDestroy() override { RemoveListener(); }

 protected:
  /// Every write of `unitState` goes through here, so changes can be reported.
  void ChangeState(UnitState state);
  /// Told of each change of `unitState` (players trace theirs).
  virtual void OnStateChanged(UnitState /*from*/, UnitState /*to*/) {}
};
