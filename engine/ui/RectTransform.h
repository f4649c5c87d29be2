#pragma once
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"

namespace engine {

/// Placement of a UI element inside its parent's rectangle (canvas units, 720 wide).
/// The layout writes the object's local position from these values.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Pivot's offset from the anchor reference point.
  Vec2 anchoredPosition;
  /// Size beyond the anchors' span.
  Vec2 sizeDelta{100.0f, 100.0f};

  /// Lower-left corner's offset from the lower-left anchor.
  Vec2 offsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }
  /// Upper-right corner's offset from the upper-right anchor.
  Vec2 offsetMax() const {
    return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1.0f - pivot.x, 1.0f - pivot.y});
  }
  void SetOffsetMin(const Vec2& v) {
    Vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vec2::Scale(offset, Vec2{1.0f - pivot.x, 1.0f - pivot.y});
  }
  void SetOffsetMax(const Vec2& v) {
    Vec2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vec2::Scale(offset, pivot);
  }
};

}  // namespace engine
