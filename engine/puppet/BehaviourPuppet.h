#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class PuppetMaster;

/// Balance of a puppet. Balanced: the parts are pinned; a part pushed farther than
/// knockOutDistance from its animated position knocks the figure over. Unpinned: the pins let
/// go and the figure falls; once it has lain still for getUpDelay (or lain for maxLyingTime)
/// it gets up, face down (prone) or face up (supine) by how it lies, pins returning over
/// getUpTime. A dead puppet stays as it is.
///
/// Notifications go to the std::function members and, when their message names are set, to
/// the components of `eventTarget` (this object when none) by SendMessage.
class BehaviourPuppet : public Component {
 public:
  std::string_view TypeName() const override { return "BehaviourPuppet"; }
  static constexpr int kBalanced = 0;
  static constexpr int kUnpinned = 1;
  static constexpr int kGettingUp = 2;

  int state = kBalanced;
  float knockOutDistance = 1.0f;      ///< [Units: m]
  float unpinnedMuscleWeight = 0.3f;  ///< muscle weight multiplier while down [Limit: 0..1]
  float getUpDelay = 0.8f;            ///< still time before getting up [Units: s]
  float maxLyingTime = 4.0f;          ///< gets up after this even if still moving [Units: s]
  float getUpTime = 1.0f;             ///< pins back to full strength [Units: s]
  float restSpeed = 0.3f;             ///< parts slower than this count as still [Units: m/s]

  Ref<GameObject> eventTarget;
  std::string onLoseBalanceMessage;
  std::string onGetUpProneMessage;
  std::string onGetUpSupineMessage;
  std::function<void()> onLoseBalance;
  std::function<void()> onGetUpProne;
  std::function<void()> onGetUpSupine;

  /// How lying figures are read: chest forward = (right - left) x (head - hips).
  static constexpr std::string_view kHips = "hips";
  static constexpr std::string_view kHead = "head";
  static constexpr std::string_view kLeft = "leftUpperArm";
  static constexpr std::string_view kRight = "rightUpperArm";

  /// Multipliers the puppet applies to its pin and muscle weights.
  float pinFactor() const;
  float muscleFactor() const;

 private:
  friend class PuppetMaster;
  enum class Note { None, LoseBalance, Prone, Supine };
  /// After the puppet's update: the state machine; returns what to announce.
  Note Evaluate(const PuppetMaster& puppet, float dt);
  bool LiesFaceDown(const PuppetMaster& puppet) const;
  void Announce(Note note);

  float timer_ = 0.0f;
  float still_ = 0.0f;
};

}  // namespace engine
