/*
 * Turns match events into HUD changes. The start event hides the menu elements, hands out the
 * arrows and sets `count`; each GAME_DEAD lowers `count` and pulses the label; GAME_NEXT destroys
 * the players' arrows and brings the menu elements back. The two sequences are kept as members so
 * that a new pulse can end the one before it.
 */
#include "game/presentation/GameUI.h"

#include <string>

#include "engine/assets/Clone.h"
#include "engine/math/Color.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/core/EventArgs.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/GameEvent.h"
#include "game/core/UIManager.h"

namespace {

// Accepts null, so callers can pass references that are not set.
void SetActive(engine::Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

}  // namespace

void GameUI::Start() {
  EventUtil::AddListener(GameEvent::GAME_START, EventHandler::Of(this, &GameUI::onGameStart));
  EventUtil::AddListener(GameEvent::GAME_NEXT, EventHandler::Of(this, &GameUI::OnGameNext));
  EventUtil::AddListener(GameEvent::GAME_DEAD, EventHandler::Of(this, &GameUI::OnEnemyDead));
  if (engine::Button* b = settingsButton.get()) {
    b->Subscribe(this, [] { UIManager::ins()->openView("UI/SettingsPanel"); });
  }
  SetLevelText();
}

// Mirrors the registrations in Start one for one. A listener left behind could be called on a
// destroyed HUD.
void GameUI::OnDestroy() {
  EventUtil::RemoveListener(GameEvent::GAME_START, EventHandler::Of(this, &GameUI::onGameStart));
  EventUtil::RemoveListener(GameEvent::GAME_NEXT, EventHandler::Of(this, &GameUI::OnGameNext));
  EventUtil::RemoveListener(GameEvent::GAME_DEAD, EventHandler::Of(this, &GameUI::OnEnemyDead));
}

void GameUI::SetLevelText() {
  if (engine::Text* t = LevelText.get()) {
    t->text = "Level " + std::to_string(Game::ins()->level);
    world()->run().trace().Record("label").Str("name", "LevelText").Str("text", t->text);
  }
}

void GameUI::SetCountText() {
  if (engine::Text* t = CountText.get()) {
    t->text = "PLAYER : " + std::to_string(count);
    world()->run().trace().Record("label").Str("name", "CountText").Str("text", t->text);
  }
}

// Expects a pointer to the player list as the first argument and the dog as the second. As gives a
// pointer to the stored value, or null for another type, hence the extra dereference. Without a
// usable list the count is 0 and no arrows are made.
void GameUI::onGameStart(EventArgs& evt) {
  // Drops the references to the last match's arrows, whose objects OnGameNext has destroyed.
  arrwoList.clear();
  const std::vector<engine::Ref<Player>>* players = nullptr;
  Dog* dog = nullptr;
  if (evt.args && !evt.args->empty()) {
    if (auto* list = (*evt.args)[0].As<std::vector<engine::Ref<Player>>*>()) players = *list;
    if (evt.args->size() > 1) {
      if (auto* d = (*evt.args)[1].As<Dog*>()) dog = *d;
    }
  }
  // Counts the list's entries, while the loop below makes arrows only for those that resolve.
  count = players ? static_cast<int>(players->size()) : 0;
  SetActive(LevelText.get(), false);
  SetActive(startImage.get(), false);
  SetActive(settingsButton.get(), false);
  if (engine::Image* templ = arrowImage.get(); templ && players) {
    engine::Transform* parent = templ->transform()->parent();
    for (const auto& ref : *players) {
      Player* p = ref.get();
      if (!p) continue;
      engine::GameObject* clone = engine::Clone(*templ->gameObject());
      // Puts the clone beside the template, under the same parent.
      clone->transform()->SetParent(parent, true);
      auto* image = clone->GetComponent<engine::Image>();
      arrwoList.emplace_back(image);
      p->SetBoundArrow(image);
    }
  }
  if (dog) dog->SetBoundArrow(arrowDogImage.get());
  SetCountText();
  // Sent last, once the HUD is in its match state.
  EventUtil::DispatchEvent(GameEvent::GAME_JOYSTICK, {joystick.get(), titleImage.get()});
}

void GameUI::OnEnemyDead(EventArgs&) {
  engine::Text* text = CountText.get();
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (text && tweens) {
    // A new pulse replaces the running one, so pulses never stack.
    tweens->Kill(text->gameObject());
    seq.Kill();
    // A tween cut off midway leaves the text partly scaled or tinted, so both are set back before
    // the next pulse starts from them.
    text->transform()->SetLocalScale(engine::Vec3::One());
    seq1.Kill();
    text->color = engine::Color::White();
  }
  // The count falls even when there is no label or tween service; those only decide whether it is
  // shown and pulsed. From 5 players the label goes to "PLAYER : 4".
  --count;
  SetCountText();
  if (!text || !tweens) return;
  engine::Transform* t = text->transform();
  seq = tweens->CreateSequence();
  // One loop takes 0.32 s, so three take 0.96 s, close to the 1 s of the five colour loops below.
  seq.Append(tweens->DOScale(t, 1.5f, 0.16f)).Append(tweens->DOScale(t, 1.0f, 0.16f)).SetLoops(3);
  seq1 = tweens->CreateSequence();
  seq1.Append(tweens->DOColor(text, engine::Color::Red(), 0.1f))
      .Append(tweens->DOColor(text, engine::Color::White(), 0.1f))
      .SetLoops(5);
}

void GameUI::OnGameNext(EventArgs&) {
  for (const auto& ref : arrwoList) {
    if (engine::Image* arrow = ref.get()) world()->Destroy(arrow->gameObject());
  }
  if (engine::Text* t = CountText.get()) {
    // Writes the text directly and leaves `count` alone; the next match start sets it afresh.
    t->text = "PLAYER : 0";
    world()->run().trace().Record("label").Str("name", "CountText").Str("text", t->text);
  }
  SetActive(LevelText.get(), true);
  SetActive(startImage.get(), true);
  SetActive(settingsButton.get(), true);
  SetLevelText();
}
