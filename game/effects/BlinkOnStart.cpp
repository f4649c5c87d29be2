/*
 * Starts a Blink, falling back to the one on its own object.
 */
#include "game/effects/BlinkOnStart.h"

#include "engine/scene/GameObject.h"

void BlinkOnStart::Start() {
  Blink* target = blink.get();
  if (!target) target = gameObject()->GetComponent<Blink>();
  if (target) target->DoBlink();
}
