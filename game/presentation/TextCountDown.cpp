/*
 * Update advances the count frame by frame; once the time is used up it writes the end value,
 * switches itself off and dispatches a single event with the amount and a screen position.
 */
#include "game/presentation/TextCountDown.h"

#include <cstdio>

#include "engine/camera/Camera.h"
#include "engine/math/Vec2.h"
#include "engine/scene/World.h"
#include "game/core/EventUtil.h"
#include "game/core/GameEvent.h"

std::string TextCountDown::Format(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1fcm", static_cast<double>(value));
  return buf;
}

void TextCountDown::Start() { text = gameObject()->GetComponent<engine::Text>(); }

void TextCountDown::Update() {
  if (!isUpdate) return;
  engine::Text* label = text.get();
  if (delta <= time) {
    // With startNum 0, toNum 2.5 and time 1, a delta of 0.5 gives 1.25 * 10, shown as "12.5cm".
    if (label) label->text = Format((startNum + delta / time * toNum) * 10.0f);
    delta += world()->time().deltaTime;
    return;
  }
  if (label) label->text = Format(toNum * 10.0f);
  isUpdate = false;
  // The coin starts a little beside the text, where it shows on screen.
  engine::Vec2 at;
  if (engine::Camera* cam = engine::Camera::main(world())) {
    const engine::Vec3 p = cam->WorldToScreenPoint(transform()->position());
    at = {p.x + 13.0f, p.y + 20.0f};
  }
  // The amount is cut to a whole number: toNum 2.5 sends 250. Without a camera, at keeps its
  // default.
  EventUtil::DispatchEvent(GameEvent::GAME_SHOWGOLD, {static_cast<int>(toNum * 100.0f), at});
}
