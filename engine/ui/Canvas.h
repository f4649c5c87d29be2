#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Image;
class RectTransform;
class Text;
class Transform;

/// One drawable element, in draw order (a parent before its children, later siblings after
/// earlier ones, so later items are on top).
struct CanvasDrawItem {
  RectTransform* element = nullptr;
  Image* image = nullptr;  // enabled image, or none
  Text* text = nullptr;    // enabled label, or none
};

/// Root of a UI: a screen overlay laid out for a fixed reference width (720 units) with the
/// height following the screen's aspect, `height = width * screenH / screenW`. Canvas space
/// has its origin at the screen centre, x right, y up.
///
/// A canvas at the top of the scene places its own transform at the screen centre in pixels
/// with a scale of pixels per unit, so the world position of every element under it is its
/// screen position in pixels. A canvas under another canvas is laid out as a plain element
/// of the outer one.
class Canvas final : public Component {
 public:
  static constexpr float kReferenceWidth = 720.0f;

  /// [Units: canvas units] [Limit: > 0]
  float referenceWidth = kReferenceWidth;
  /// Canvases with a higher order are drawn and hit over lower ones.
  int sortingOrder = 0;

  /// Lays out for this pixel size instead of the world's screen.
  void SetScreenSize(int width, int height);
  /// Back to the world's screen (see Screen::Of).
  void UseWorldScreen() { overrideWidth_ = overrideHeight_ = 0; }
  int screenWidth() const;
  int screenHeight() const;

  /// [Units: canvas units]
  float width() const { return referenceWidth; }
  float height() const;
  /// Pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas rectangle in canvas space, centred on the origin.
  Rect rect() const;
  Vec2 ScreenToCanvas(Vec2 screenPx) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

  /// Computes every active element's rectangle from its parent's and writes its local
  /// position; rebuilds the draw list.
  void Layout();
  /// Number of layouts so far; an element laid out by an older one is stale.
  uint64_t layoutCount() const { return layoutCount_; }
  /// Drawable elements of the last layout, bottom first.
  const std::vector<CanvasDrawItem>& drawList() const { return drawList_; }
  /// The topmost element of the last layout whose enabled, raycast-target graphic contains
  /// the screen point, or none.
  RectTransform* Raycast(Vec2 screenPx) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void LayoutChildren(Transform* parent, const Rect& parentRect, const Affine2& parentToCanvas);
  void Visit(RectTransform* rt, const Affine2& toCanvas);

  std::vector<CanvasDrawItem> drawList_;
  uint64_t layoutCount_ = 0;
  int overrideWidth_ = 0;
  int overrideHeight_ = 0;
};

}  // namespace engine
