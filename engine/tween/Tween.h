#pragma once
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class GameObject;
class TweenManager;

/// Where a sequence places a tween or callback.
enum class SequencePlace : uint8_t {
  Append,  ///< after everything added so far
  Join,    ///< at the start of the previous entry
  Insert,  ///< at a given time from the sequence's start
};

/// Chainable settings shared by tweens and sequences. A view: it holds the manager and the
/// handle, and every call on a finished or killed tween does nothing.
///
///   tweens.DOScale(t, 1.5f, 0.16f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
///
/// Timing settings (delay, loops, relative) take effect only before the tween starts.
template <typename Self>
class TweenControls {
 public:
  TweenControls() = default;
  TweenControls(TweenManager* manager, TweenHandle handle) : manager_(manager), handle_(handle) {}

  TweenHandle handle() const { return handle_; }
  operator TweenHandle() const { return handle_; }
  TweenManager* manager() const { return manager_; }

  /// Waits this long (scaled seconds) before starting; once, not before every loop.
  Self& SetDelay(float seconds);
  /// Default: QuadOut for tweens. Sequences run their children at their own eases.
  Self& SetEase(Ease ease);
  /// Number of plays; -1 plays forever. Inside a sequence, -1 counts as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// The end value is an offset from the value at the start.
  Self& SetRelative(bool relative = true);
  /// Key for TweenManager::Kill(target). Tweens default to the object they move or colour;
  /// sequences have none.
  Self& SetTarget(GameObject* target);
  /// Runs when the tween completes by itself or by Kill(complete = true); never when killed
  /// otherwise. Inside a sequence, runs each time the tween ends within a loop of it.
  Self& OnComplete(std::function<void()> action);

  bool IsActive() const;
  /// A tween inside a sequence is controlled through its sequence; killing it does nothing.
  void Kill(bool complete = false);

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  TweenManager* manager_ = nullptr;
  TweenHandle handle_;
};

class Tween : public TweenControls<Tween> {
 public:
  using TweenControls::TweenControls;
};

/// A timeline of tweens, pauses and callbacks, played as one tween. Build it in the frame it is
/// made; it starts on the next frame. A tween goes into at most one sequence, before it has
/// started, and sequences do not nest.
class Sequence : public TweenControls<Sequence> {
 public:
  using TweenControls::TweenControls;

  /// After everything added so far.
  Sequence& Append(TweenHandle tween);
  /// At the same start as the previous entry.
  Sequence& Join(TweenHandle tween);
  /// At `atSeconds` from the sequence's start.
  Sequence& Insert(float atSeconds, TweenHandle tween);
  /// A pause after everything added so far.
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> action);
  Sequence& InsertCallback(float atSeconds, std::function<void()> action);
};

}  // namespace engine
