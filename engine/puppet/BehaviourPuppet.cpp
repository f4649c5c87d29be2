/*
 * Decides when a puppet falls and gets up, and scales its springs to match. After moving the parts
 * of a living puppet, PuppetMaster calls Evaluate, which changes the state, and passes the result
 * to Announce, so handlers already see the new state. The two factors are read back in the
 * puppet's next physics steps.
 */
#include "engine/puppet/BehaviourPuppet.h"

#include "engine/puppet/PuppetMaster.h"

namespace engine {

namespace {
float Smooth(float t) {
  t = mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}
}  // namespace

float BehaviourPuppet::pinFactor() const {
  switch (state) {
    case kUnpinned:
      return 0.0f;
    case kGettingUp:
      // A getUpTime of zero gives full pins at once and avoids dividing by zero.
      return Smooth(getUpTime > 0.0f ? timer_ / getUpTime : 1.0f);
    default:
      return 1.0f;
  }
}

float BehaviourPuppet::muscleFactor() const {
  float down = mathf::Clamp01(unpinnedMuscleWeight);
  switch (state) {
    case kUnpinned:
      return down;
    case kGettingUp:
      // With a down weight of 0.3, halfway through getting up gives 0.3 + 0.7 * 0.5 = 0.65.
      return mathf::LerpUnclamped(down, 1.0f, pinFactor());
    default:
      return 1.0f;
  }
}

bool BehaviourPuppet::LiesFaceDown(const PuppetMaster& p) const {
  int hips = p.partIndex(kHips), head = p.partIndex(kHead);
  int left = p.partIndex(kLeft), right = p.partIndex(kRight);
  // A figure lacking one of these parts counts as face down.
  if (hips < 0 || head < 0 || left < 0 || right < 0) return true;
  // Head towards +z and right arm towards +x give (0, -1, 0): chest down, so prone.
  Vec3 forward = Vec3::Cross(p.partPosition(right) - p.partPosition(left),
                             p.partPosition(head) - p.partPosition(hips));
  return forward.y < 0.0f;
}

BehaviourPuppet::Note BehaviourPuppet::Evaluate(const PuppetMaster& puppet, float dt) {
  switch (state) {
    case kBalanced:
      if (puppet.maxDeviation() > knockOutDistance) {
        state = kUnpinned;
        timer_ = still_ = 0.0f;
        return Note::LoseBalance;
      }
      return Note::None;
    case kUnpinned:
      timer_ += dt;
      // One fast part restarts the still time, while timer_ runs on, so maxLyingTime still ends
      // the wait.
      still_ = puppet.maxPartSpeed() < restSpeed ? still_ + dt : 0.0f;
      if (still_ >= getUpDelay || timer_ >= maxLyingTime) {
        bool prone = LiesFaceDown(puppet);
        state = kGettingUp;
        timer_ = 0.0f;
        return prone ? Note::Prone : Note::Supine;
      }
      return Note::None;
    case kGettingUp:
      timer_ += dt;
      if (timer_ >= getUpTime) state = kBalanced;
      return Note::None;
    // The state is a public int; an unknown value falls back to balanced.
    default:
      state = kBalanced;
      return Note::None;
  }
}

void BehaviourPuppet::Announce(Note note) {
  const std::function<void()>* fn = nullptr;
  const std::string* message = nullptr;
  switch (note) {
    case Note::None:
      return;
    case Note::LoseBalance:
      fn = &onLoseBalance;
      message = &onLoseBalanceMessage;
      break;
    case Note::Prone:
      fn = &onGetUpProne;
      message = &onGetUpProneMessage;
      break;
    case Note::Supine:
      fn = &onGetUpSupine;
      message = &onGetUpSupineMessage;
      break;
  }
  if (*fn) (*fn)();
  if (!message->empty()) {
    GameObject* target = eventTarget ? eventTarget.get() : gameObject();
    target->SendMessage(*message);
  }
}

}  // namespace engine
