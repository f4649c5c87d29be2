/*
 * Shows a hint, a finger and a navigation image, for kShowTime after each GAME_TOUCH event. The
 * finger's sweep is built once in Start and loops without end, while Show and Hide only switch the
 * images.
 */
#include "game/presentation/Guide.h"

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/BehaviourExtensions.h"
#include "game/core/EventUtil.h"
#include "game/core/GameEvent.h"

namespace {

void SetActive(const engine::Ref<engine::Image>& image, bool active) {
  if (engine::Image* i = image.get()) i->gameObject()->SetActive(active);
}

}  // namespace

void Guide::Start() {
  auto* tweens = world()->GetService<engine::TweenManager>();
  engine::Image* finger = fingerImage.get();
  if (tweens && finger) {
    engine::Transform* t = finger->transform();
    // One sweep takes 1.4 s: right to 213, left to -120, back to 42, with two short pauses. The
    // long leg gets twice the time, which keeps the speed nearly even.
    seq = tweens->CreateSequence();
    seq.Append(tweens->DOLocalMove(t, {213, -30, 0}, 0.3f).SetEase(engine::Ease::Linear))
        .AppendInterval(0.1f)
        .Append(tweens->DOLocalMove(t, {-120, -30, 0}, 0.6f).SetEase(engine::Ease::Linear))
        .AppendInterval(0.1f)
        .Append(tweens->DOLocalMove(t, {42, -30, 0}, 0.3f).SetEase(engine::Ease::Linear))
        .SetLoops(-1);
  }
  EventUtil::AddListener(GameEvent::GAME_TOUCH, EventHandler::Of(this, &Guide::OnTouchUp));
}

void Guide::OnDestroy() {
  // An endless sequence does not finish by itself, so it is ended here.
  seq.Kill();
  EventUtil::RemoveListener(GameEvent::GAME_TOUCH, EventHandler::Of(this, &Guide::OnTouchUp));
}

void Guide::OnTouchUp(EventArgs&) { Show(); }

// A touch while the hint is showing does not prolong it: the earlier delay still hides it.
void Guide::Show() {
  SetActive(fingerImage, true);
  SetActive(navImage, true);
  BehaviourExtensions::Delay(this, kShowTime, [this] { Hide(); });
}

void Guide::Hide() {
  SetActive(fingerImage, false);
  SetActive(navImage, false);
  // The first hide to come also ends any other that is pending.
  BehaviourExtensions::CancelAll(this);
}

// The delays cancelled here are those held by the two images, which CancelAll on the guide does
// not address.
void Guide::StopTips() {
  SetActive(upImage, false);
  SetActive(downImage, false);
  if (engine::Image* up = upImage.get()) BehaviourExtensions::CancelAll(up);
  if (engine::Image* down = downImage.get()) BehaviourExtensions::CancelAll(down);
}

// Switches off the guide's whole object; the sequence itself is killed in OnDestroy.
void Guide::stopTween() { gameObject()->SetActive(false); }
