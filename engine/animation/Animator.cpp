/*
 * Plays one controller's states over time. Advance enters the default state if none is playing,
 * takes trigger and exit-time transitions, lets MoveClip step the clock and Fire send the events
 * passed, and ends by evaluating the pose. Handlers run inside that step and may change the state
 * themselves, so each state change raises serial_, and the callers compare it to notice and stop
 * working on the old state. Calls that need the controller load it on demand through
 * EnsureController.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"

namespace engine {

namespace {

std::atomic<uint64_t> gNextSequence{1};

// A frame that is long compared with a short looping clip still raises every loop's events,
// up to this many loops; beyond that the rest of the frame is skipped over silently.
constexpr int kMaxLoopsPerFrame = 64;
// State changes one frame may chain (exit time into exit time, or a trigger right after).
constexpr int kMaxPassesPerFrame = 8;
// Frame deltas are floats and their sum drifts from the exact time (45 frames of 1/60 s make
// 0.74999994 s in float): a key, a loop end or an exit time that the clip time is within this
// many clip seconds of counts as reached, so one that falls on a frame boundary is reached on
// that frame.
constexpr double kKeyTolerance = 1e-5;

// The shift is defined only for indices 0 to 63, the width of triggers_.
uint64_t Bit(int trigger) { return uint64_t{1} << trigger; }

}  // namespace

Animator::Animator() : sequence_(gNextSequence.fetch_add(1)) {}

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

void Animator::Awake() {
  if (AnimationSystem* s = world()->GetService<AnimationSystem>()) s->Add(this);
}

void Animator::OnDestroy() {
  if (system_) system_->Remove(this);
}

// Recording the source as the loaded path keeps EnsureController from loading over this asset.
void Animator::SetController(std::shared_ptr<const AnimatorController> asset) {
  controller = asset ? asset->source() : std::string();
  loadedPath_ = controller;
  loadAttempted_ = true;
  Adopt(std::move(asset));
}

const AnimatorController* Animator::controllerAsset() {
  return EnsureController() ? asset_.get() : nullptr;
}

bool Animator::EnsureController() {
  // A failed load counts as attempted, so it is logged once and not retried each frame until the
  // path changes.
  if (loadAttempted_ && loadedPath_ == controller) return asset_ != nullptr;
  loadAttempted_ = true;
  loadedPath_ = controller;
  std::shared_ptr<const AnimatorController> asset;
  if (!controller.empty()) {
    AnimatorControllerResult r = AnimatorController::Load(controller);
    if (!r) Log::Error("Animator on '" + gameObject()->name() + "': " + r.error);
    asset = std::move(r.controller);
  }
  Adopt(std::move(asset));
  return asset_ != nullptr;
}

// Drops all playback state, as state, trigger and float indices belong to the old asset. The
// default state is only sampled at 0 here; the first Advance enters it.
void Animator::Adopt(std::shared_ptr<const AnimatorController> asset) {
  asset_ = std::move(asset);
  state_ = -1;
  time_ = 0.0;
  loops_ = 0;
  fresh_ = false;
  ++serial_;
  triggers_ = 0;
  fadeDuration_ = fadeElapsed_ = 0.0f;
  floats_.clear();
  if (!asset_) {
    pose_ = Pose();
    return;
  }
  for (const FloatParameter& f : asset_->floats()) floats_.push_back(f.defaultValue);
  const AnimatorState& s = asset_->states()[asset_->defaultState()];
  SampleClip(s.channels, asset_->rig(), 0.0f, pose_);
}

bool Animator::SetTrigger(std::string_view name) {
  if (!EnsureController()) return false;
  int t = asset_->FindTrigger(name);
  if (t < 0) {
    Log::Warn("Animator on '" + gameObject()->name() + "': no trigger '" + std::string(name) +
              "' in " + asset_->source());
    return false;
  }
  triggers_ |= Bit(t);
  return true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (!EnsureController()) return;
  if (int t = asset_->FindTrigger(name); t >= 0) triggers_ &= ~Bit(t);
}

bool Animator::IsTriggerSet(std::string_view name) const {
  if (!asset_) return false;
  int t = asset_->FindTrigger(name);
  return t >= 0 && (triggers_ & Bit(t)) != 0;
}

bool Animator::SetFloat(std::string_view name, float value) {
  if (!EnsureController()) return false;
  int f = asset_->FindFloat(name);
  if (f < 0) {
    Log::Warn("Animator on '" + gameObject()->name() + "': no float '" + std::string(name) +
              "' in " + asset_->source());
    return false;
  }
  floats_[f] = value;
  return true;
}

float Animator::GetFloat(std::string_view name) const {
  if (!asset_) return 0.0f;
  int f = asset_->FindFloat(name);
  return f < 0 ? 0.0f : floats_[f];
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  if (!EnsureController()) return false;
  int s = asset_->FindState(state);
  if (s < 0) return false;
  Enter(s, 0.0f);
  const AnimatorState& st = asset_->states()[s];
  // Replaces the cycle offset that Enter applied. For a 2 s loop, 2.25 gives t = 4.5, so loops_ =
  // 2 and time_ = 0.5.
  const double t = static_cast<double>(std::max(normalizedTime, 0.0f)) * st.length;
  if (st.loop) {
    loops_ = static_cast<int>(t / st.length);
    time_ = t - static_cast<double>(loops_) * st.length;
  } else {
    time_ = t;
  }
  Evaluate(pose_);
  return true;
}

std::string_view Animator::currentState() const {
  if (!asset_) return {};
  return asset_->states()[state_ >= 0 ? state_ : asset_->defaultState()].name;
}

float Animator::normalizedTime() const {
  if (!asset_ || state_ < 0) return 0.0f;
  const AnimatorState& s = asset_->states()[state_];
  return static_cast<float>(loops_ + time_ / s.length);
}

void Animator::Enter(int state, float fade) {
  if (fade > 0.0f && state_ >= 0) {
    Pose snapshot;
    // Taken before any field changes, so a fade that is cut short continues from its blended pose.
    // The local copy is needed because Evaluate reads fromPose_ while it writes.
    Evaluate(snapshot);
    fromPose_ = snapshot;
    fadeDuration_ = fade;
  } else {
    fadeDuration_ = 0.0f;
  }
  fadeElapsed_ = 0.0f;
  state_ = state;
  loops_ = 0;
  fresh_ = true;
  ++serial_;
  const AnimatorState& s = asset_->states()[state];
  float offset = s.cycleOffsetParameter >= 0 ? floats_[s.cycleOffsetParameter] : s.cycleOffset;
  // With a 2 s clip, an offset of 1.25 starts a loop at 0.5 s but a one-shot at its end.
  time_ = s.loop ? mathf::Repeat(offset * s.length, s.length) : mathf::Clamp01(offset) * s.length;
}

bool Animator::TakeTriggerTransition() {
  if (triggers_ == 0) return false;
  const auto& transitions = asset_->transitions();
  for (int i : asset_->TriggerTransitionsFrom(state_)) {
    const AnimatorTransition& t = transitions[i];
    if (!(triggers_ & Bit(t.trigger))) continue;
    if (t.to == state_ && !t.canTransitionToSelf) continue;
    // Only the trigger that is used gets cleared; the others stay set for later passes or frames.
    triggers_ &= ~Bit(t.trigger);
    Enter(t.to, t.duration);
    return true;
  }
  return false;
}

void Animator::Advance(float dt) {
  if (dt <= 0.0f || !EnsureController()) return;
  if (state_ < 0) Enter(asset_->defaultState(), 0.0f);
  double remaining = static_cast<double>(dt) * std::max(speed, 0.0f);  // animator seconds left
  const auto& transitions = asset_->transitions();
  // Each pass takes at most one trigger transition, then plays up to the exit time or to the end
  // of the frame. Time still left after the last pass is dropped.
  for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
    TakeTriggerTransition();
    const AnimatorState& s = asset_->states()[state_];
    const uint32_t serial = serial_;
    if (s.exitTransition >= 0 && s.speed > 0.0f) {
      const AnimatorTransition& exit = transitions[s.exitTransition];
      const double played = loops_ * static_cast<double>(s.length) + time_;
      const double exitAt = static_cast<double>(exit.exitTime) * s.length;
      const double step = remaining * s.speed;
      // In a 1 s clip at speed 1 with exit time 0.75, played 0.7 and 0.1 remaining: 0.8 passes
      // 0.75, so 0.05 is played here and the other 0.05 goes to the next state.
      if (played + step + kKeyTolerance >= exitAt) {
        const double part = std::max(exitAt - played, 0.0);
        MoveClip(part);
        // The tolerance can let part exceed the time left, so the amount used is capped to keep
        // remaining from going negative.
        const double used = std::min(part / s.speed, remaining);
        remaining -= used;
        // Fades run in animator seconds, unaffected by the speed of the state.
        fadeElapsed_ += static_cast<float>(used);
        if (serial_ != serial) break;  // an event handler chose the next state itself
        Enter(exit.to, exit.duration);
        continue;
      }
    }
    MoveClip(remaining * s.speed);
    fadeElapsed_ += static_cast<float>(remaining);
    break;
  }
  Evaluate(pose_);
}

void Animator::MoveClip(double step) {
  const AnimatorState& s = asset_->states()[state_];
  const uint32_t serial = serial_;
  const double length = s.length;
  double from = time_;
  double to = from + step;
  bool inclusive = fresh_;
  fresh_ = false;
  if (!s.loop) {
    time_ = to;
    // time_ keeps growing past the end of a one-shot, but events stop once a step starts there. A
    // clip entered right at its end still gets its last keys through inclusive.
    if (from < length || inclusive) Fire(s, from, std::min(to, length), inclusive, serial);
    return;
  }
  // For length 1, from 0.9 and step 0.3, the first pass fires (0.9, 1] and leaves to = 0.2; the
  // call after the loop fires [0, 0.2].
  for (int loop = 0; to + kKeyTolerance >= length; ++loop) {
    if (loop == kMaxLoopsPerFrame) {
      to = std::fmod(to, length);
      from = to;
      // With from equal to to and the start excluded, the final Fire raises nothing.
      inclusive = false;
      break;
    }
    // Clock and loop count are updated before the events, so handlers already see the new loop.
    time_ = 0.0;
    ++loops_;
    if (!Fire(s, from, length, inclusive, serial)) return;
    // A loop that ended within the tolerance short of its length starts the next one at 0.
    to = std::max(to - length, 0.0);
    from = 0.0;
    inclusive = true;  // a key at 0 belongs to the loop that starts here
  }
  time_ = to;
  Fire(s, from, to, inclusive, serial);
}

bool Animator::Fire(const AnimatorState& s, double from, double to, bool inclusive,
                    uint32_t serial) {
  for (const ClipEvent& e : s.events) {
    const double key = e.time;
    // Events are sorted by time, so none after this one can be due.
    if (key > to + kKeyTolerance) break;
    // Keys reached by the time `from` went out with an earlier step.
    if (inclusive ? key + kKeyTolerance < from : key <= from + kKeyTolerance) continue;
    gameObject()->SendMessage(e.name);
    if (serial_ != serial) return false;
  }
  return true;
}

void Animator::Evaluate(Pose& out) const {
  const AnimatorState& s = asset_->states()[state_ >= 0 ? state_ : asset_->defaultState()];
  // The clamp holds a finished one-shot on its last pose.
  const float u = mathf::Clamp01(static_cast<float>(time_ / s.length));
  SampleClip(s.channels, asset_->rig(), u, out);
  // The old pose's weight falls from 1 to 0: 0.05 s into a 0.2 s fade it is 0.75.
  if (inTransition()) out.BlendTowards(fromPose_, 1.0f - fadeElapsed_ / fadeDuration_);
}

}  // namespace engine
