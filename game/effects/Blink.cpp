/*
 * Swaps a renderer between two materials through a delayed call that toggles and then schedules
 * itself again.
 */
#include "game/effects/Blink.h"

#include "engine/scene/GameObject.h"
#include "game/core/BehaviourExtensions.h"

namespace {

constexpr float kBlinkSeconds = 0.2f;

}  // namespace

void Blink::Start() { meshRenderer = gameObject()->GetComponent<engine::Renderer>(); }

void Blink::DoBlink() {
  // The first swap comes 0.2 s after the call, not at once.
  BehaviourExtensions::Delay(this, kBlinkSeconds, [this] {
    Toggle();
    DoBlink();
  });
}

void Blink::Toggle() {
  engine::Renderer* r = meshRenderer.get();
  if (idx == 1) {
    idx = 0;
    if (r) r->SetMaterial(material.asset);
  } else {
    idx = 1;
    if (r) r->SetMaterial(toMaterial.asset);
  }
}
