#include "engine/render/Overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

void Overlay::Set(const char* titleText, const char* lineText) {
  std::snprintf(title, sizeof title, "%s", titleText ? titleText : "");
  std::snprintf(line, sizeof line, "%s", lineText ? lineText : "");
  buttonCount = 0;
}

void Overlay::AddButton(const char* label) {
  if (buttonCount >= kMaxButtons) return;
  std::snprintf(buttons[buttonCount], sizeof buttons[0], "%s", label ? label : "");
  ++buttonCount;
}

int Overlay::ButtonAt(Vec2 at, int width, int height) const {
  const OverlayLayout layout = OverlayLayout::Of(*this, width, height);
  for (int i = 0; i < buttonCount; ++i) {
    const Vec2 c = layout.buttonAt[i];
    if (std::fabs(at.x - c.x) <= layout.buttonHalf.x &&
        std::fabs(at.y - c.y) <= layout.buttonHalf.y) {
      return i;
    }
  }
  return -1;
}

OverlayLayout OverlayLayout::Of(const Overlay& overlay, int width, int height) {
  OverlayLayout l;
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  // Sized by the shorter side, so a landscape screen gets the card a portrait one does.
  l.unit = std::min(w, h) / 720.0f;
  const bool withButtons = overlay.buttonCount > 0;
  l.cardHalf = {300 * l.unit, (withButtons ? 190 : 120) * l.unit};
  // A card that asks something is the one thing to look at, in the middle. A notice (the
  // pause) sits high, under the top bar, off the middle where the user's player is.
  l.center = {w * 0.5f, h * 0.5f};
  if (!withButtons) l.center.y = std::max(h * 0.5f, h - (110 * l.unit + l.cardHalf.y));
  const float top = withButtons ? 80 : 30;
  l.titleAt = {l.center.x, l.center.y + top * l.unit};
  l.lineAt = {l.center.x, l.center.y + (top - 90) * l.unit};
  l.buttonHalf = {(overlay.buttonCount > 1 ? 120 : 160) * l.unit, 42 * l.unit};
  const float y = l.center.y - 110 * l.unit;
  if (overlay.buttonCount > 1) {
    l.buttonAt[0] = {l.center.x - 140 * l.unit, y};
    l.buttonAt[1] = {l.center.x + 140 * l.unit, y};
  } else {
    l.buttonAt[0] = {l.center.x, y};
    l.buttonAt[1] = l.buttonAt[0];
  }
  return l;
}

}  // namespace engine
