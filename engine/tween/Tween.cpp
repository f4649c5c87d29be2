/*
 * Forwards the chainable calls of tweens and sequences to the TweenManager that owns the records.
 * A view keeps no settings of its own: it passes its handle on, and the manager decides whether
 * that handle still names something and whether the change is still allowed. Each setter returns
 * the view itself, so calls chain even when nothing was changed.
 */
#include "engine/tween/Tween.h"

#include <utility>

#include "engine/tween/TweenManager.h"

namespace engine {

// The manager is null in a default-made view, such as the one returned for a null target, so a
// whole chain on it does nothing. The pointer is a plain one: a view must not be used after its
// manager is gone.
template <typename Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
  if (manager_) manager_->SetDelay(handle_, seconds);
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
  if (manager_) manager_->SetEase(handle_, ease);
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
  if (manager_) manager_->SetLoops(handle_, loops, type);
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
  if (manager_) manager_->SetRelative(handle_, relative);
  return self();
}

template <typename Self>
Self& TweenControls<Self>::SetTarget(GameObject* target) {
  if (manager_) manager_->SetTarget(handle_, target);
  return self();
}

template <typename Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> action) {
  if (manager_) manager_->SetOnComplete(handle_, std::move(action));
  return self();
}

template <typename Self>
bool TweenControls<Self>::IsActive() const {
  return manager_ && manager_->IsActive(handle_);
}

template <typename Self>
void TweenControls<Self>::Kill(bool complete) {
  if (manager_) manager_->Kill(handle_, complete);
}

// The member templates are defined in this source file, so each Self type needs an instantiation
// here to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Sequence& Sequence::Append(TweenHandle tween) {
  if (manager_) manager_->SequenceAdd(handle_, tween, SequencePlace::Append, 0.0f);
  return *this;
}

// The 0 is a filler: the manager's layout reads a tween's seconds only for Insert.
Sequence& Sequence::Join(TweenHandle tween) {
  if (manager_) manager_->SequenceAdd(handle_, tween, SequencePlace::Join, 0.0f);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenHandle tween) {
  if (manager_) manager_->SequenceAdd(handle_, tween, SequencePlace::Insert, atSeconds);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (manager_) manager_->SequenceAddInterval(handle_, seconds);
  return *this;
}

// The action moves into a record of its own in the manager, placed like a tween that takes no
// time.
Sequence& Sequence::AppendCallback(std::function<void()> action) {
  if (manager_) {
    manager_->SequenceAddCallback(handle_, std::move(action), SequencePlace::Append, 0.0f);
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> action) {
  if (manager_) {
    manager_->SequenceAddCallback(handle_, std::move(action), SequencePlace::Insert, atSeconds);
  }
  return *this;
}

}  // namespace engine
