#pragma once
#include <array>

#include "engine/math/Vec3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

/// Figures squashed or stretched for a moment: the drawn scale only, around the figure's
/// feet. A handful at a time; a new kick on a figure replaces its old one, and a full table
/// replaces the kick nearest its end.
class SquashKicks {
 public:
  static constexpr size_t kCapacity = 16;

  /// `amount`: the drawn height at the peak, as a share more (> 0) or less (< 0).
  void Kick(const GameObject* figure, float amount, float duration);
  void Update(float dt);
  /// The drawn scale of `figure` (or of the figure whose object it is a child of) now: x and
  /// z widen as y shrinks, so the figure keeps its bulk.
  Vec3 ScaleOf(const GameObject* figure) const;
  void Clear();

 private:
  struct Slot {
    Ref<GameObject> figure;
    float amount = 0.0f;
    float duration = 0.0f;
    float age = 0.0f;
    bool live() const { return age < duration; }
  };
  std::array<Slot, kCapacity> kicks_{};
};

}  // namespace engine
