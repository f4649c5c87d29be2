/*
 * Supplies the opening steps that a result panel builds on: a label text, a sequence of slides and
 * a separate button tween. Begin hands its sequence back so that the caller can append its own
 * steps behind the slides.
 */
#include "game/presentation/PanelIntro.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"

namespace panel_intro {

namespace {

constexpr float kSlide = 0.15f;
constexpr float kHeaderY = -147.0f;

}  // namespace

void ShowLevel(engine::Text* label, const char* name) {
  if (!label) return;
  label->text = "Level " + std::to_string(Game::ins()->level);
  label->world()->run().trace().Record("label").Str("name", name).Str("text", label->text);
}

engine::Sequence Begin(engine::TweenManager& tweens, engine::Image* top, engine::Text* level) {
  engine::Sequence seq = tweens.CreateSequence();
  if (top) {
    if (auto* rt = top->gameObject()->GetComponent<engine::RectTransform>()) {
      seq.Append(tweens.DOAnchorPosY(rt, kHeaderY, kSlide));
    }
  }
  // Appended steps run one after another, so with both arguments the slides take 0.3 s; a null one
  // is left out and shortens the intro.
  if (level) seq.Append(tweens.DOLocalMoveX(level->transform(), 0.0f, kSlide));
  return seq;
}

void PopIn(engine::TweenManager& tweens, engine::Button* button) {
  if (!button) return;
  engine::GameObject* go = button->gameObject();
  go->SetActive(true);
  go->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
  tweens.DOScale(go->transform(), 1.0f, kSlide).SetEase(engine::Ease::CircOut);
}

}  // namespace panel_intro
