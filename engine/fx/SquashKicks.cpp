/*
 * Keeps a fixed set of squash kicks, each tied to a figure, and works out the scale to draw that
 * figure with. Kick fills a slot, Update ages it and ScaleOf reads it, changing no transform.
 */
#include "engine/fx/SquashKicks.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace engine {

// A figure's running kick is restarted with the new values, so kicks do not add up. Otherwise a
// finished slot or one without a figure is taken, and failing that, the one with the least time
// left.
void SquashKicks::Kick(const GameObject* figure, float amount, float duration) {
  if (!figure || amount == 0.0f || duration <= 0.0f) return;
  Slot* slot = nullptr;
  for (Slot& k : kicks_) {
    if (k.live() && k.figure.get() == figure) slot = &k;
  }
  for (size_t i = 0; !slot && i < kicks_.size(); ++i) {
    if (!kicks_[i].live() || !kicks_[i].figure) slot = &kicks_[i];
  }
  if (!slot) {
    slot = &kicks_[0];
    for (Slot& k : kicks_) {
      if (k.duration - k.age < slot->duration - slot->age) slot = &k;
    }
  }
  slot->figure = Ref<GameObject>(const_cast<GameObject*>(figure));
  slot->amount = amount;
  slot->duration = duration;
  slot->age = 0.0f;
}

void SquashKicks::Update(float dt) {
  if (dt <= 0.0f) return;
  for (Slot& k : kicks_) {
    if (k.live()) k.age += dt;
  }
}

Vec3 SquashKicks::ScaleOf(const GameObject* figure) const {
  if (!figure) return Vec3::One();
  for (const Slot& k : kicks_) {
    if (!k.live()) continue;
    const GameObject* target = k.figure.get();
    if (!target) continue;
    bool match = false;
    // Walks up the parents, so the parts of a kicked figure get its scale too.
    for (const Transform* t = figure->transform(); t && !match; t = t->parent()) {
      match = t->gameObject() == target;
    }
    if (!match) continue;
    // A spring: the kick, then a smaller swing the other way, settling by the end.
    const float t = k.age / k.duration;
    const float left = 1.0f - t;
    // A kick of -0.3 starts at height 0.7, swings to 1.075 halfway and ends at 1.
    const float h = 1.0f + k.amount * left * left * std::cos(t * 3.14159265f * 2.0f);
    // Width and depth grow as height shrinks, which keeps the volume: 0.7 high gives about 1.2
    // wide. The floor of 0.2 holds the width below 2.24.
    const float w = 1.0f / std::sqrt(std::max(0.2f, h));
    return {w, h, w};
  }
  return Vec3::One();
}

void SquashKicks::Clear() {
  for (Slot& k : kicks_) k = Slot{};
}

}  // namespace engine
