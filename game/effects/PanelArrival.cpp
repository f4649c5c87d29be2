#include "game/effects/PanelArrival.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

void PanelArrival::Start() { Apply(); }

void PanelArrival::Update() {
  if (done_) return;
  // Real time: a panel must arrive even while the game's time is held.
  clock_ += world()->time().unscaledDeltaTime;
  Apply();
}

void PanelArrival::Apply() {
  auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!group) {
    done_ = true;
    return;
  }
  const float t = fade > 0.0f ? (clock_ - delay) / fade : (clock_ >= delay ? 1.0f : 0.0f);
  group->alpha = std::clamp(t, 0.0f, 1.0f);
  done_ = group->alpha >= 1.0f;
}
