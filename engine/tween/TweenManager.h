#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"

namespace engine {

class Image;
class RectTransform;
class Text;
struct TweenRecord;
enum class TweenProperty : uint8_t;
enum class TweenKind : uint8_t;

/// Runs tweens: timed changes of transforms and UI fields, with delays, eases, loops,
/// sequences and completion callbacks.
///
/// - Tweens advance in the Tweens phase, after routines, by scaled time: at time scale 0
///   nothing moves. A tween starts advancing on the frame after the one that made it, and
///   reads its start value then (after its delay), so chained tweens start where the previous
///   one ended.
/// - Completion callbacks may make or kill tweens, including the completing one; tweens made
///   during the Tweens phase first advance on the next frame.
/// - The kill key of a tween is the GameObject it moves or colours. When that object, or the
///   component whose field a tween writes, is destroyed, the tween (and any sequence holding
///   it) is killed without completing.
/// - Tweens live in a pool; advancing them does not allocate.
class TweenManager final : public FrameSystem, public WorldObserver {
 public:
  /// Joins `world` as its Tweens system, an observer and the TweenManager service. Must be
  /// destroyed before the world.
  explicit TweenManager(World& world);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Moves. The single-axis forms leave the other coordinates to whatever else moves them.
  Tween DOMove(Transform* t, const Vec3& to, float duration);
  Tween DOMoveX(Transform* t, float to, float duration) {
    return Axis(DOMove(t, {to, 0, 0}, duration), 1);
  }
  Tween DOMoveY(Transform* t, float to, float duration) {
    return Axis(DOMove(t, {0, to, 0}, duration), 2);
  }
  Tween DOMoveZ(Transform* t, float to, float duration) {
    return Axis(DOMove(t, {0, 0, to}, duration), 4);
  }
  Tween DOLocalMove(Transform* t, const Vec3& to, float duration);
  Tween DOLocalMoveX(Transform* t, float to, float duration) {
    return Axis(DOLocalMove(t, {to, 0, 0}, duration), 1);
  }
  Tween DOLocalMoveY(Transform* t, float to, float duration) {
    return Axis(DOLocalMove(t, {0, to, 0}, duration), 2);
  }
  Tween DOLocalMoveZ(Transform* t, float to, float duration) {
    return Axis(DOLocalMove(t, {0, 0, to}, duration), 4);
  }
  Tween DOAnchorPos(RectTransform* rt, const Vec2& to, float duration);
  Tween DOAnchorPosX(RectTransform* rt, float to, float duration) {
    return Axis(DOAnchorPos(rt, {to, 0}, duration), 1);
  }
  Tween DOAnchorPosY(RectTransform* rt, float to, float duration) {
    return Axis(DOAnchorPos(rt, {0, to}, duration), 2);
  }

  // Rotations. Quaternion targets always take the shorter arc.
  Tween DORotate(Transform* t, const Vec3& eulerDeg, float duration,
                 RotateMode mode = RotateMode::Fast);
  Tween DORotateQuaternion(Transform* t, const Quat& to, float duration);
  Tween DOLocalRotate(Transform* t, const Vec3& eulerDeg, float duration,
                      RotateMode mode = RotateMode::Fast);
  Tween DOLocalRotateQuaternion(Transform* t, const Quat& to, float duration);

  // Local scale.
  Tween DOScale(Transform* t, float uniform, float duration) {
    return DOScale(t, Vec3{uniform, uniform, uniform}, duration);
  }
  Tween DOScale(Transform* t, const Vec3& to, float duration);

  // Colours. Fades change alpha only.
  Tween DOColor(Image* image, const Color& to, float duration);
  Tween DOColor(Text* text, const Color& to, float duration);
  Tween DOFade(Image* image, float alpha, float duration);
  Tween DOFade(Text* text, float alpha, float duration);

  Sequence CreateSequence();

  /// Kills one tween or sequence; with `complete`, it first jumps to its end and completes.
  void Kill(TweenHandle handle, bool complete = false);
  /// Kills the tweens and sequences keyed on `target`; returns how many.
  int Kill(const GameObject* target, bool complete = false);
  int Kill(const Transform* target, bool complete = false);
  int Kill(const Component* target, bool complete = false);
  /// Alive: neither completed nor killed (a tween inside a live sequence counts as active).
  bool IsActive(TweenHandle handle) const;
  /// Top-level tweens and sequences alive.
  size_t activeCount() const;

  // Settings, normally reached through the Tween and Sequence views.
  void SetDelay(TweenHandle h, float seconds);
  void SetEase(TweenHandle h, Ease ease);
  void SetLoops(TweenHandle h, int loops, LoopType type);
  void SetRelative(TweenHandle h, bool relative);
  void SetTarget(TweenHandle h, GameObject* target);
  void SetOnComplete(TweenHandle h, std::function<void()> action);
  void SequenceAdd(TweenHandle sequence, TweenHandle tween, SequencePlace place, float atSeconds);
  void SequenceAddInterval(TweenHandle sequence, float seconds);
  void SequenceAddCallback(TweenHandle sequence, std::function<void()> action, SequencePlace place,
                           float atSeconds);

  void Tick(World& world, float dt) override;
  void OnComponentDestroyed(Component* c) override;
  void OnObjectDestroyed(GameObject* go) override;

 private:
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunk = 1u << kChunkBits;

  TweenRecord& R(uint32_t i);
  const TweenRecord& R(uint32_t i) const;
  TweenRecord* Get(TweenHandle h);
  const TweenRecord* Get(TweenHandle h) const;
  bool Alive(uint32_t index, uint32_t generation) const;
  /// Some live tween has `target` as its kill key.
  bool Keyed(const GameObject* target) const;

  uint32_t Acquire(TweenKind kind);
  uint32_t MakeTweener(TweenProperty property, const float* to, int count, float duration);
  Tween MakeTransformTween(Transform* t, TweenProperty property, const float* to, int count,
                           float duration);
  Tween MakeMemberTween(Component* owner, TweenProperty property, void* member, const float* to,
                        int count, float duration);
  Tween Rotation(Tween tween, bool euler, RotateMode mode);
  Tween Axis(Tween tween, uint8_t mask);

  void Advance(uint32_t index, float dt);
  void Begin(uint32_t index);
  void Layout(uint32_t sequence);
  void Capture(TweenRecord& r);
  void RenderTweener(TweenRecord& r, int loopIndex, float t);
  void RenderChild(uint32_t child, float localTime);
  void RenderSequence(uint32_t sequence, float time);
  void RewindSequence(uint32_t sequence);
  bool TargetAlive(const TweenRecord& r) const;
  void CompleteNow(uint32_t index);
  void Finish(uint32_t index);
  void KillRecord(uint32_t index);
  void FreeRecord(uint32_t index);
  void Enter() { ++busy_; }
  void Leave();

  World& world_;
  std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
  uint32_t size_ = 0;  // records ever made (high-water mark)
  std::vector<uint32_t> free_;
  std::vector<TweenHandle> active_;    // top-level, in creation order; stale entries compacted
  std::vector<uint32_t> pendingFree_;  // killed while busy: freed once nothing runs
  // Live records per kill key; an entry stays (at 0) until its object is destroyed.
  std::unordered_map<const GameObject*, uint32_t> keyed_;
  bool activeStale_ = false;  // active_ holds killed or nested entries
  int busy_ = 0;              // inside Tick or a forced completion: records are not freed yet
};

}  // namespace engine
