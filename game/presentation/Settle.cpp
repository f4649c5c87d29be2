/*
 * Pays out a won level and leads on to the next one. Awake credits the base gold; Start fills the
 * labels, hooks up the buttons and plays the slide-in, which ends in Reveal. From there Reward or
 * OnContinue announces the gold, closes the panel and calls NextGame. The base is already paid by
 * then, so Reward adds just the two further shares, while Update keeps the advert button in step
 * with whether an advert is ready.
 */
#include "game/presentation/Settle.h"

#include <string>

#include "engine/assets/Clone.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/GameEvent.h"
#include "game/core/SaturatingAdd.h"
#include "game/core/TransformExtensions.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"
#include "game/presentation/PanelIntro.h"
#include "game/services/Advertising.h"

namespace {

// A null parent, a missing child and a child without a Text all give null, so the caller needs a
// single test.
engine::Text* ChildText(engine::Component* parent, const char* name) {
  engine::Transform* t =
      parent ? TransformExtensions::GetChildByName(parent->transform(), name) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void Settle::Awake() {
  // Paid as the panel is made, whatever the user does next: the win raises the stored level
  // in the same call that opens this panel, and the level and this gold are saved together.
  cur_totalGold = kReward;
  VornUser* user = VornUser::ins();
  user->goldCount = SaturatingAdd(user->goldCount, cur_totalGold);
  user->SaveGold();
}

void Settle::Start() {
  panel_intro::ShowLevel(levelText.get(), "SettleLevelText");
  if (engine::Text* t = totalGoldText.get()) t->text = std::to_string(cur_totalGold);
  engine::Button* rewarded = nextButton.get();
  if (rewarded) rewarded->Subscribe(this, [this] { OnRewarded(); });
  if (engine::Text* triple = ChildText(rewarded, "TotalGoldText")) {
    triple->text = std::to_string(cur_totalGold * 3);
  }
  // Two different buttons: the child named "NextButton" is the continue button, while the field
  // nextButton is the one for the rewarded advert.
  if (engine::Transform* next = transform()->Find("NextButton")) {
    continueButton_ = next->gameObject()->GetComponent<engine::Button>();
  }
  if (engine::Button* next = continueButton_.get()) {
    next->gameObject()->SetActive(false);
    next->Subscribe(this, [this] { OnContinue(); });
  }
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (!tweens) return;
  engine::Sequence seq = panel_intro::Begin(*tweens, topImage.get(), levelText.get());
  if (engine::Image* box = rewardImage.get()) {
    seq.Append(tweens->DOLocalMoveX(box->transform(), 0.0f, 0.15f));
  }
  // With the header, label and box all set, the slides take 3 * 0.15 = 0.45 s, so Reveal runs
  // after 1.45 s and the continue button appears 2 s later, at about 3.45 s.
  seq.AppendInterval(1.0f).AppendCallback([this] { Reveal(); });
}

void Settle::Reveal() {
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (tweens) panel_intro::PopIn(*tweens, nextButton.get());
  BehaviourExtensions::Delay(this, kContinueDelay, [this] {
    if (engine::Button* next = continueButton_.get()) next->gameObject()->SetActive(true);
  });
}

void Settle::Update() {
  engine::Button* rewarded = nextButton.get();
  if (!rewarded) return;
  const bool ready = Advertising::Current().isRewardedAdReady();
  // Leaving here while nothing has changed saves the search for the mask by name on most frames.
  if (rewarded->interactable == ready) return;
  rewarded->interactable = ready;
  if (engine::Transform* mask =
          TransformExtensions::GetChildByName(rewarded->transform(), "GreyMask")) {
    mask->gameObject()->SetActive(!ready);
  }
}

void Settle::OnRewarded() {
  Advertising& ads = Advertising::Current();
  // Asked again at the press, since the button shows the readiness of the last Update.
  if (!ads.isRewardedAdReady()) return;
  // The callback comes later, when the panel may be gone; the handle then gives null where a
  // captured this would dangle.
  engine::Ref<Settle> self(this);
  ads.OnShowRewardsAd("EndRewardsAd", [self] {
    if (Settle* s = self.get()) s->Reward();
  });
}

void Settle::Reward() {
  VornUser* user = VornUser::ins();
  // With the 105 from Awake, 210 more makes the 315 shown on the button; the event below carries
  // that full amount.
  user->goldCount = SaturatingAdd(user->goldCount, cur_totalGold * 2);
  user->SaveGold();
  EventUtil::DispatchEvent(GameEvent::GAME_ADDGOLD, {cur_totalGold * 3, engine::Vec2{0, 0}});
  UIManager::ins()->closeView(gameObject());
  Game::ins()->NextGame();
}

void Settle::OnContinue() {
  // Awake has already credited and saved this gold, so it is announced here without touching the
  // balance.
  EventUtil::DispatchEvent(GameEvent::GAME_ADDGOLD, {cur_totalGold, engine::Vec2{0, 0}});
  // The calls after this one use no members, so they do not depend on the panel outliving its
  // closing; keep reads such as cur_totalGold above it.
  UIManager::ins()->closeView(gameObject());
  Game::ins()->NextGame();
  Advertising::Current().OnShowInterstitialAd(1, false, true);
}

void Settle::PlayGoldEffect() {
  engine::Image* templ = goldTemplate.get();
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (!templ || !tweens) return;
  // At most ten coins, and fewer when gold_pos is shorter, which also keeps the index in range.
  for (int i = 0; i < 10 && i < static_cast<int>(gold_pos.size()); ++i) {
    engine::GameObject* coin = engine::Clone(*templ->gameObject());
    coin->transform()->SetParent(transform(), true);
    coin->transform()->SetLocalScale(engine::Vec3::One());
    if (auto* rt = coin->GetComponent<engine::RectTransform>()) {
      rt->anchoredPosition = {0.5f, 0.5f};
      rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    }
    coin->transform()->SetLocalPosition({gold_pos[i].x, gold_pos[i].y + 50.0f, 0.0f});
    coin->SetActive(true);
    // Even and odd coins are staggered differently, so they leave out of order: coin 8 waits 0.08
    // s, coin 9 just 0.0225 s.
    const float delay = static_cast<float>(i) * (i % 2 == 0 ? 0.01f : 0.0025f);
    engine::Ref<engine::GameObject> ref(coin);
    engine::Sequence seq = tweens->CreateSequence();
    seq.Append(tweens->DOLocalMove(coin->transform(), {-300, 565, 0}, 0.5f)
                   .SetEase(engine::Ease::SineOut)
                   .SetDelay(delay))
        .AppendCallback([this, ref] {
          if (engine::GameObject* c = ref.get()) world()->Destroy(c);
        });
  }
}
