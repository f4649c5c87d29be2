#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ClipChannel.h"
#include "engine/animation/Rig.h"

namespace engine {

class AnimatorController;
struct ContentDocument;

/// A named moment of a clip, raised as a message on the animator's object.
struct ClipEvent {
  std::string name;
  float time = 0.0f;  ///< [Units: s of clip time] [Limit: 0..length]
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  ///< [Units: s] [Limit: > 0]
  bool loop = false;    ///< a clip that does not loop holds its last pose
  float speed = 1.0f;   ///< clip seconds per animator second [Limit: >= 0]
  /// Starting phase as a fraction of the clip: the float parameter `cycleOffsetParameter`
  /// when that is set (>= 0), else `cycleOffset`.
  int cycleOffsetParameter = -1;
  float cycleOffset = 0.0f;
  std::vector<ClipEvent> events;  ///< by time
  std::vector<ClipChannel> channels;
  int exitTransition = -1;  ///< the transition taken at exit time, or -1
};

struct AnimatorTransition {
  bool fromAny = false;
  std::vector<int> from;  ///< states it leaves, unless fromAny
  int to = 0;
  int trigger = -1;        ///< consumed when taken; -1 for an exit-time transition
  float exitTime = -1.0f;  ///< normalized time of the source state; < 0 for a trigger transition
  float duration = 0.0f;   ///< cross-fade [Units: s]
  bool canTransitionToSelf = false;
};

struct FloatParameter {
  std::string name;
  float defaultValue = 0.0f;
};

/// A controller or the reason there is none (naming the file and the field).
struct AnimatorControllerResult {
  std::shared_ptr<const AnimatorController> controller;
  std::string error;
  explicit operator bool() const { return controller != nullptr; }
};

/// Data of an animator: a rig, states with procedural clips, float parameters, triggers and
/// the transitions between states. Immutable once parsed and shared between animators.
///
/// File format (JSON):
///   rig           the name of a registered rig
///   defaultState  state name (default: the first state)
///   floats        { name: default value }
///   triggers      [ name, ... ]  at most 64
///   states        [ { name, length, loop, speed, cycleOffset (number or float name),
///                     events: [ { name, time (s) | normalizedTime } ],
///                     channels: [ { joint, rotate | move: "x"|"y"|"z",
///                                   sine: { amplitude, cycles, phase, bias } |
///                                   keys: [ [u, value], ... ] } ] } ]
///   transitions   [ { from: "any" | [state, ...], to, trigger | exitTime, duration,
///                     canTransitionToSelf } ]
/// Trigger transitions from any state are tried before those of the current state, each
/// group in file order.
class AnimatorController {
 public:
  static constexpr int kMaxTriggers = 64;

  /// Parses controller text; `sourceName` names it in errors.
  static AnimatorControllerResult Parse(std::string_view text, std::string_view sourceName);
  /// Reads `<assets root>/<resourcePath>.json` once and shares it afterwards.
  static AnimatorControllerResult Load(std::string_view resourcePath);
  /// Forgets every loaded controller (tests that rewrite files).
  static void ClearCache();

  const std::string& source() const { return source_; }
  const Rig& rig() const { return *rig_; }
  int defaultState() const { return defaultState_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<std::string>& triggers() const { return triggers_; }
  const std::vector<FloatParameter>& floats() const { return floats_; }

  int FindState(std::string_view name) const;
  int FindTrigger(std::string_view name) const;
  int FindFloat(std::string_view name) const;
  /// Trigger transitions to try while in `state`, in order.
  std::span<const int> TriggerTransitionsFrom(int state) const { return triggerOrder_[state]; }

 private:
  friend class AnimatorControllerParser;
  static AnimatorControllerResult Read(const ContentDocument& doc, std::string_view sourceName);
  std::string source_;
  const Rig* rig_ = nullptr;
  int defaultState_ = 0;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<std::string> triggers_;
  std::vector<FloatParameter> floats_;
  std::vector<std::vector<int>> triggerOrder_;
};

}  // namespace engine
