#pragma once
#include <cmath>
#include <cstddef>

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Button;
class Canvas;
class Image;
class Joystick;
class Text;

/// Placement of a UI element inside its parent's rectangle (canvas units, 720 wide).
/// The layout writes the object's local position from these values. Moving the object's
/// transform directly (a local move, a re-parent keeping the world position) is honoured too:
/// the next layout reads the new local position back into `anchoredPosition`. When the
/// transform moved and `anchoredPosition` was written as well since the last layout, the
/// write wins: the layout cannot see their order, and a write after a move is the usual one.
/// An element that was inactive starts afresh when enabled: what it holds then is settled,
/// and a move after that is read back.
class RectTransform final : public Component {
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
  /// Both anchors at once (a point anchor when they are equal).
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // Results of the last layout of the element's canvas (Canvas::Layout, or the UI system's
  // pass in Phase::Late). Zero until the element has been laid out.

  /// The element's rectangle in its own local plane, relative to its pivot.
  const Rect& rect() const { return rect_; }
  /// Axis-aligned bounds of the element in canvas units (origin at the canvas centre).
  Rect canvasRect() const;
  /// Corners in canvas units: lower-left, upper-left, upper-right, lower-right.
  void GetCanvasCorners(Vec2 out[4]) const;
  /// A point in canvas units falls inside the element's (possibly rotated) rectangle.
  bool ContainsCanvasPoint(Vec2 canvasPoint) const;
  /// A point of the element's local plane in canvas units.
  Vec2 LocalToCanvas(Vec2 local) const { return canvasFromLocal_.Apply(local); }
  /// Canvas units per local unit (1 unless the element or a parent is scaled; the mean of the
  /// two axes' scales when they differ).
  float canvasScale() const { return std::sqrt(std::fabs(canvasFromLocal_.Determinant())); }
  /// Canvas units to the element's local plane; false when the element is squashed flat.
  bool CanvasToLocal(Vec2 canvasPoint, Vec2& local) const;
  /// The canvas that laid the element out last, or none.
  Canvas* canvas() const;
  /// Laid out by the latest layout of its canvas (false while inactive or detached).
  bool laidOut() const;

  void Awake() override;
  void OnEnable() override;

 private:
  friend class Canvas;
  friend class UiSystem;

  /// Places the element in a parent rectangle (parent-local units) and writes the object's
  /// local position.
  void Place(const Rect& parentRect);
  /// Re-reads the sibling components the UI cares about after the object's components changed.
  void RefreshSiblings();

  Rect rect_;
  Affine2 canvasFromLocal_;
  Affine2 localFromCanvas_;
  bool invertible_ = false;
  Ref<Canvas> canvas_;
  uint64_t layoutMark_ = 0;  // the canvas's layout count when this element was placed
  // Last local position the layout wrote, to tell when someone else moved the transform, and
  // the anchoredPosition it left, to tell when someone wrote that.
  Vec2 writtenLocal_;
  Vec2 seenAnchored_;
  bool synced_ = false;
  // Sibling components, cached; re-read when the object's component list changes (its
  // length or its last component, whose id is never reused).
  size_t siblingCount_ = 0;
  ObjectId siblingLast_;
  Image* image_ = nullptr;
  Text* text_ = nullptr;
  Component* handler_ = nullptr;  // a Button or a Joystick
};

}  // namespace engine
