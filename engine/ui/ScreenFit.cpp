#include "engine/ui/ScreenFit.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScreenFit::Apply() {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!rt || !canvas || minHeight <= 0.0f) return;
  const float w = canvas->width(), h = canvas->height();
  fit_ = std::min(1.0f, h / minHeight);
  const Vec3 scale{fit_, fit_, 1.0f};
  if (!(transform()->localScale() == scale)) transform()->SetLocalScale(scale);
  // Stretched over the parent, so grow the rectangle by what the scale takes away.
  const Vec2 grow{w / fit_ - w, h / fit_ - h};
  if (!(rt->sizeDelta == grow)) rt->sizeDelta = grow;
}

}  // namespace engine
