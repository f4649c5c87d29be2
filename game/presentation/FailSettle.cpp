/*
 * Fills in the level, then plays an intro sequence whose last step pops in the continue button.
 * Pressing that button closes the panel, asks for the next game and then for an interstitial ad.
 */
#include "game/presentation/FailSettle.h"

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Game.h"
#include "game/core/UIManager.h"
#include "game/presentation/PanelIntro.h"
#include "game/services/Advertising.h"

void FailSettle::Start() {
  panel_intro::ShowLevel(levelText.get(), "FailLevelText");
  if (engine::Button* next = nextButton.get()) next->Subscribe(this, [this] { OnContinue(); });
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (!tweens) return;
  engine::Sequence seq = panel_intro::Begin(*tweens, topImage.get(), levelText.get());
  seq.AppendInterval(0.2f);
  if (engine::Image* flag = flagImage.get()) {
    // Slides the flag to local x = 0 after the 0.2 s pause; without a flag the sequence goes
    // straight on.
    seq.Append(tweens->DOLocalMoveX(flag->transform(), 0.0f, 0.15f));
  }
  // Runs later, so it looks the tween service up again instead of keeping the pointer.
  seq.AppendCallback([this] {
    if (auto* t = world()->GetService<engine::TweenManager>()) {
      panel_intro::PopIn(*t, nextButton.get());
    }
  });
}

void FailSettle::OnContinue() {
  UIManager::ins()->closeView(gameObject());
  // The stored level did not change: the same level comes again.
  Game::ins()->NextGame();
  Advertising::Current().OnShowInterstitialAd(1, false, true);
}
