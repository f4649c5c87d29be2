#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Pose.h"
#include "engine/scene/Component.h"

namespace engine {

class AnimationSystem;

/// Plays an animator controller on its object: takes trigger transitions, advances the
/// current clip by scaled time, raises the clip's events as messages to the components of
/// its object (SendMessage) and writes the pose of the rig each frame.
///
/// - A set trigger stays set until a transition consumes it or it is reset.
/// - Each event is raised once per pass over its key time: a looping clip raises it every
///   loop, a long frame raises every key it crosses, in time order, and at time scale 0
///   nothing moves, transitions or fires.
/// - The controller is loaded by resource path the first time it is needed, and the default
///   state starts with the first advance, so floats set before then (the cycle offset) apply.
/// - The AnimationSystem of its world advances it; Advance may also be called directly.
class Animator : public Component {
 public:
  /// Resource path of the controller, e.g. "Animator/Walker".
  std::string controller;
  /// Playback rate. [Limit: >= 0]
  float speed = 1.0f;

  Animator();
  ~Animator() override;

  std::string_view TypeName() const override { return "Animator"; }
  void Awake() override;
  void OnDestroy() override;

  /// Uses a controller that is already parsed (its source name becomes `controller`).
  void SetController(std::shared_ptr<const AnimatorController> asset);
  /// The controller in use, loading it if needed; none when it cannot be loaded.
  const AnimatorController* controllerAsset();

  /// False (with a warning) for a name the controller does not declare.
  bool SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool SetFloat(std::string_view name, float value);
  /// 0 for an unknown name.
  float GetFloat(std::string_view name) const;

  /// Jumps to a state now, without cross-fade. False for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0.0f);
  /// Name of the state playing (the default state before the first advance), or empty.
  std::string_view currentState() const;
  /// Loops completed plus the fraction of the current one; past 1 once a one-shot clip ended.
  float normalizedTime() const;
  bool inTransition() const { return fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_; }

  /// Joint placements of the rig for this frame; empty without a controller.
  const Pose& pose() const { return pose_; }

  /// Runs one frame of `dt` scaled seconds.
  void Advance(float dt);

  /// Creation order, which the system advances animators in.
  uint64_t sequence() const { return sequence_; }

 private:
  friend class AnimationSystem;

  bool EnsureController();
  void Adopt(std::shared_ptr<const AnimatorController> asset);
  bool TakeTriggerTransition();
  void Enter(int state, float fade);
  /// Moves the clip on by `step` clip seconds, raising the events passed.
  void MoveClip(double step);
  /// Raises the events reached in (from, to], or [from, to] when `inclusive`, where a key
  /// counts as reached within the key tolerance; false once a handler changed the state.
  bool Fire(const AnimatorState& s, double from, double to, bool inclusive, uint32_t serial);
  void Evaluate(Pose& out) const;

  uint64_t sequence_;
  AnimationSystem* system_ = nullptr;
  std::shared_ptr<const AnimatorController> asset_;
  std::string loadedPath_;
  bool loadAttempted_ = false;

  int state_ = -1;
  // Clip seconds into the current loop (one-shots: since entry). Summed in double, so long
  // clips keep their keys on the frames that reach them.
  double time_ = 0.0;
  int loops_ = 0;
  bool fresh_ = false;   // entered and not advanced yet: a key at the entry time still fires
  uint32_t serial_ = 0;  // grows on each state change, so event handlers can be noticed
  uint64_t triggers_ = 0;
  std::vector<float> floats_;

  Pose pose_;
  Pose fromPose_;  // pose at the start of the cross-fade
  float fadeDuration_ = 0.0f;
  float fadeElapsed_ = 0.0f;
};

}  // namespace engine
