/*
 * Plays dust at the feet each time enough ground has been covered. Update measures the horizontal
 * step since the last frame, adds it to a running distance and plays the effect once that reaches
 * `stride`.
 */
#include "game/effects/FootDust.h"

#include "engine/fx/EffectServer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/effects/MomentEffects.h"

namespace {

const engine::GameObject* FeetOf(const FootDust& dust) {
  const engine::GameObject* go = dust.feet.get();
  return go ? go : dust.gameObject();
}

}  // namespace

void FootDust::Start() { last_ = FeetOf(*this)->transform()->position(); }

void FootDust::Update() {
  auto* effects = world()->GetService<engine::EffectServer>();
  if (!effects || !effects->hasBank()) return;
  const engine::GameObject* go = FeetOf(*this);
  const engine::Vec3 now = go->transform()->position();
  engine::Vec3 step = now - last_;
  // Stored before the checks below, so a rejected jump is not measured again next frame.
  last_ = now;
  // Height is ignored, so rising or falling covers no ground.
  step.y = 0.0f;
  const float dt = world()->time().deltaTime;
  // Speed is compared as distance: with minSpeed 2 and a 0.02 s frame, steps under 0.04 do not
  // count.
  const float moved = step.Length();
  // A jump of a level's reset or a respawn is no run.
  if (dt <= 0.0f || moved < minSpeed * dt || moved > 1.0f) return;
  covered_ += moved;
  if (covered_ < stride) return;
  // The excess is dropped: with stride 1, reaching 1.3 restarts at 0, not 0.3.
  covered_ = 0.0f;
  effects->PlayAt(MomentEffects::kDust, now);
}
