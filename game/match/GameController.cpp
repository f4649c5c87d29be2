/*
 * Carries a match from set-up to result. Awake gathers the cast, Start subscribes to the game
 * events and picks the first player for the bone, and the first touch seen by Update sends
 * GAME_START, whose handler sets camera and dog going. A catch enters through OnUnitDead, which
 * either ends the match or asks for a delayed hand-over of the bone. `isStart` and `isEnd` gate
 * these steps, and `playerList` shrinks with each catch while `deadList` keeps the caught for
 * ToDestroy.
 */
#include "game/match/GameController.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/random/Random.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/EventArgs.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/GameEvent.h"
#include "game/core/GameSound.h"
#include "game/core/ResultTally.h"
#include "game/core/TransformExtensions.h"
#include "game/match/Level.h"
#include "game/presentation/CameraContoroller.h"

namespace {

constexpr float kResultDelay = 1.0f;
constexpr float kHandOverDelay = 2.0f;

bool Contains(const std::vector<engine::Ref<Player>>& list, const Player* p) {
  return std::any_of(list.begin(), list.end(), [p](const auto& r) { return r.get() == p; });
}

}  // namespace

void GameController::Awake() {
  createdFrame_ = world()->time().frameCount;
  InitStageData();
}

void GameController::InitStageData() {
  engine::GameObject* go = gameObject();
  level = go->GetComponent<Level>();
  bone = go->GetComponentInChildren<Bone>();
  if (Bone* b = bone.get()) {
    b->gameController = this;
    // An active bone object makes DelayRandomBone skip its hand-over, so the bone starts switched
    // off.
    b->gameObject()->SetActive(false);
  }
  playerList.clear();
  deadList.clear();
  std::vector<Player*> found;
  go->GetComponentsInChildren(found);
  // The search is complete before this loop, since each pass takes a player out of the hierarchy
  // that was searched.
  for (Player* p : found) {
    if (p->isSelf) player = p;
    playerList.emplace_back(p);
    p->SetController(this);
    // From now on the players outlive the level; ToDestroy removes them.
    p->transform()->SetParent(nullptr, true);
  }
  dog = go->GetComponentInChildren<Dog>();
  engine::GameObject* rig = world()->Find("CM vcam1");
  cameraController = rig ? rig->GetComponent<CameraContoroller>() : nullptr;
  if (CameraContoroller* cam = cameraController.get()) {
    if (engine::Transform* bound = TransformExtensions::GetChildByName(transform(), "Bound")) {
      cam->SetBound(bound);
    }
  }
  ReportMissingCast();
  TraceCast();
}

void GameController::ReportMissingCast() const {
  // The match runs on with what is there, but a designer must hear of it. What the level
  // itself lacks is told once its navigation exists (CheckLevel); the camera is the scene's.
  const std::string where = "level \"" + gameObject()->name() + "\": ";
  if (!cameraController.get()) {
    engine::Log::Error(where + "the scene has no \"CM vcam1\" with a CameraContoroller");
  }
}

// Entries are used without a null check, which holds because InitStageData has just filled the
// list. An absent self or dog is written as null, so both keys stay in the record.
void GameController::TraceCast() const {
  std::string names = "[";
  for (size_t i = 0; i < playerList.size(); ++i) {
    if (i) names += ',';
    engine::Trace::AppendJsonString(names, playerList[i]->gameObject()->name());
  }
  names += ']';
  auto record = world()->run().trace().Record("cast");
  record.Raw("players", names);
  if (const Player* self = player.get()) {
    record.Str("self", self->gameObject()->name());
  } else {
    record.Raw("self", "null");
  }
  if (const Dog* d = dog.get()) {
    record.Str("dog", d->gameObject()->name());
    const engine::NavMeshAgent* agent = d->agent.get();
    record.Num("speed", agent ? agent->speed : 0.0).Num("maxSpeed", d->maxSpeed);
  } else {
    record.Raw("dog", "null");
  }
}

void GameController::Start() {
  isEnd = false;
  isStart = false;
  AddListener();
  // The first pick comes before any touch, so OnGameStart can look for a holder to set the dog on.
  RandomBone(false);
  if (CameraContoroller* cam = cameraController.get()) cam->OnReset();
}

void GameController::AddListener() {
  EventUtil::AddListener(GameEvent::GAME_OVER, EventHandler::Of(this, &GameController::OnGameOver));
  EventUtil::AddListener(GameEvent::GAME_START,
                         EventHandler::Of(this, &GameController::OnGameStart));
  EventUtil::AddListener(GameEvent::GAME_TOUCH,
                         EventHandler::Of(this, &GameController::OnGameTouched));
}

// Must mirror AddListener pair for pair: OnDestroy relies on it, and a handler left behind would
// still point at this object once it is gone.
void GameController::RemoveListener() {
  EventUtil::RemoveListener(GameEvent::GAME_OVER,
                            EventHandler::Of(this, &GameController::OnGameOver));
  EventUtil::RemoveListener(GameEvent::GAME_START,
                            EventHandler::Of(this, &GameController::OnGameStart));
  EventUtil::RemoveListener(GameEvent::GAME_TOUCH,
                            EventHandler::Of(this, &GameController::OnGameTouched));
}

void GameController::RandomBone(bool isAni) {
  if (playerList.empty()) return;
  const int n = static_cast<int>(playerList.size());
  Player* p = playerList[world()->run().random().Range(0, n)].get();
  if (!p) return;
  p->SetObstacle(false);
  p->OnPicked(isAni);
}

void GameController::Update() {
  auto* input = world()->GetService<engine::InputSystem>();
  // A touch of the frame that built the level belongs to what came before (a quick tap on a
  // result panel's button): the new match waits for a touch of its own.
  // A press on a button (the settings, say) is the button's, not a touch of the match.
  const auto* ui = world()->GetService<engine::UiSystem>();
  const bool onButton = ui && ui->pressOnButton();
  if (input && !onButton && world()->time().frameCount != createdFrame_) {
    // A press and a release in one frame count as a press.
    if (input->GetMouseButtonDown(0)) {
      OnTouchStart();
    } else if (input->GetMouseButtonUp(0)) {
      OnTouchEnd();
    }
  }
  for (const auto& ref : playerList) {
    Player* p = ref.get();
    if (p && p != player.get()) p->CheckBound();
  }
  // Counts from the first touch to the decision, and stops for good once the warning is out.
  if (isStart && !isEnd && !saidLong_) {
    matchTime_ += world()->time().deltaTime;
    if (matchTime_ > kLongMatch) {
      saidLong_ = true;
      const Game* flow = Game::ins();
      engine::Log::Warn("the match on level " + std::to_string(flow->level) + " (" +
                        Game::LevelPath(flow->curLevel) + ", seed " +
                        std::to_string(world()->run().random().seed()) +
                        ") is still undecided after 5 minutes of game time");
    }
  }
}

void GameController::OnTouchStart() {
  if (isEnd) return;
  if (!isStart) {
    isStart = true;
    // The list is passed by address: a listener that keeps it sees later catches, and must not use
    // it after this controller is gone.
    EventUtil::DispatchEvent(GameEvent::GAME_START, {&playerList, dog.get()});
    // The first touch of a level: the steering hint shows for a moment as the match begins.
    EventUtil::DispatchEvent(GameEvent::GAME_TOUCH);
  }
  // The touch that starts the match reaches this line too, so it also sets an idle player running.
  Player* self = player.get();
  if (self && self->unitState == UnitState::Idle) self->OnRun();
}

void GameController::OnTouchEnd() {
  if (isEnd) return;
  if (Player* self = player.get()) self->OnStopMove();
}

Player* GameController::FirstHolder() const {
  for (const auto& ref : playerList) {
    if (Player* p = ref.get(); p && p->isBoneHolder) return p;
  }
  return nullptr;
}

void GameController::OnGameStart(EventArgs&) {
  Player* self = player.get();
  if (CameraContoroller* cam = cameraController.get(); cam && self) {
    if (engine::GameObject* follow = self->followTrans.get()) cam->SetFollow(follow->transform());
  }
  if (Player* holder = FirstHolder(); holder && dog.get()) dog->SetNavTarget(holder);
}

void GameController::OnGameTouched(EventArgs&) {}

void GameController::OnGameOver(EventArgs& evt) {
  if (!evt.args || evt.args->empty()) return;
  const bool* lost = (*evt.args)[0].As<bool>();
  if (!lost) return;
  // The event says whether the match was lost and OnMatchOver takes whether it was won, hence the
  // negation: true becomes OnMatchOver(false).
  Game::ins()->OnMatchOver(!*lost);
}

void GameController::OnUnitDead(Player* p) {
  if (isEnd || !p) return;
  auto it = std::find_if(playerList.begin(), playerList.end(),
                         [p](const auto& r) { return r.get() == p; });
  // Comes before the size test, so that it counts the survivors: with three players, the first
  // catch leaves 2 and play goes on, the second leaves 1 and wins. If the user's own player is
  // caught, the match is lost at any size.
  if (it != playerList.end()) playerList.erase(it);
  Player* self = player.get();
  if (p == self) {
    EndMatch(false);
  } else if (playerList.size() == 1) {
    EndMatch(true);
  } else {
    DelayRandomBone(p);
    EventUtil::DispatchEvent(GameEvent::GAME_DEAD);
  }
  // The players were detached from the level, so a caught one must be listed here for ToDestroy to
  // find it.
  if (!Contains(deadList, p)) {
    p->SetMark(false);
    deadList.emplace_back(p);
  }
}

void GameController::EndMatch(bool won) {
  Player* self = player.get();
  if (Dog* d = dog.get()) d->StopDogMove();
  if (self) {
    if (won) {
      self->OnWin();
    } else {
      self->OnFail();
    }
  }
  isEnd = true;
  // Drops a pending hand-over, which would otherwise give out the bone after the result. Must stay
  // ahead of the Delay below, or it would cancel the result call as well.
  BehaviourExtensions::CancelAll(this);
  world()->run().trace().Record("result").Bool("win", won);
  // A win is the winner's moment: its figure and the place on the screen the confetti bursts
  // from.
  engine::Component* moment = won && self ? static_cast<engine::Component*>(self) : this;
  GameSound::Play(moment, won ? GameSound::kWin : GameSound::kLoss);
  ResultTally::Of(world()->run()).Record(won, Game::ins()->level);
  BehaviourExtensions::Delay(this, kResultDelay, [won] { Game::ins()->OnMatchOver(won); });
}

void GameController::DelayRandomBone(Player* deadPlayer) {
  Bone* b = bone.get();
  if (isEnd || (b && b->gameObject()->activeSelf())) return;
  // Only the latest booking counts: catches at 0 s and 1 s lead to one hand-over, at 3 s.
  BehaviourExtensions::Cancel(this, delayRandom);
  // A Ref, not the raw pointer, because the player may be destroyed during the 2 s wait.
  engine::Ref<Player> dead(deadPlayer);
  delayRandom = BehaviourExtensions::Delay(this, kHandOverDelay, [this, dead] {
    RandomBone(true);
    if (Player* d = dead.get()) d->SetBoneOwner(false, true);
    // After RandomBone, so the search can find the new holder; the caught player has already left
    // `playerList`.
    if (Player* holder = FirstHolder(); holder && dog.get()) dog->SetNavTarget(holder);
  });
}

// Both lists are needed, since a catch moves a player from one to the other, and destroying the
// level would leave the detached players behind.
void GameController::ToDestroy() {
  engine::World* w = world();
  for (const auto& ref : playerList) {
    if (Player* p = ref.get()) w->Destroy(p->gameObject());
  }
  for (const auto& ref : deadList) {
    if (Player* p = ref.get()) w->Destroy(p->gameObject());
  }
}

float GameController::maxDistance() const {
  const Level* l = level.get();
  // Without a Level component the range falls back to 30, so throw targeting still has a limit.
  return l ? l->maxDistance : 30.0f;
}
