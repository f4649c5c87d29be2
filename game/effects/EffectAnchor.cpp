/*
 * Publishes the element's position under a name in each late update and withdraws that name when
 * the component is disabled.
 */
#include "game/effects/EffectAnchor.h"

#include "engine/fx/EffectServer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void EffectAnchor::LateUpdate() {
  auto* effects = world()->GetService<engine::EffectServer>();
  if (!effects || !effects->hasBank() || anchor.empty()) return;
  const engine::Vec3 at = transform()->position();
  effects->SetAnchor(anchor, {at.x, at.y});
}

void EffectAnchor::OnDisable() {
  // The world is tested before the service lookup, as it may be absent here.
  engine::World* w = world();
  auto* effects = w ? w->GetService<engine::EffectServer>() : nullptr;
  if (effects && !anchor.empty()) effects->ClearAnchor(anchor);
}
