/*
 * Turns anchors, pivot and sizeDelta into a local position and a rectangle, and maps points
 * between the element's plane and canvas space. During a layout Canvas calls Place, then stores
 * the maps and the layout mark; the queries here read those, so they answer for the last layout.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

namespace engine {

void RectTransform::Awake() {
  // What the transform holds now counts as ours: anchoredPosition decides the first layout
  // unless the transform is moved before it.
  Vec3 lp = transform()->localPosition();
  writtenLocal_ = {lp.x, lp.y};
  synced_ = true;
}

void RectTransform::OnEnable() {
  // The layout did not see the element while it was inactive: the anchoredPosition it holds
  // now is the one to place, unless the transform is moved from here on.
  seenAnchored_ = anchoredPosition;
}

Canvas* RectTransform::canvas() const { return canvas_.get(); }

bool RectTransform::laidOut() const {
  Canvas* c = canvas_.get();
  return c && c->layoutCount() == layoutMark_;
}

void RectTransform::Place(const Rect& parentRect) {
  const Vec2 parentSize = parentRect.size();
  const Vec2 span = anchorMax - anchorMin;
  // In a 720 x 1280 parent centred on its origin, anchors (0, 0) to (1, 0), pivot (0.5, 0) and
  // sizeDelta (-40, 100) give a size of 680 x 100 and a reference point of (0, -640).
  const Vec2 size = Vec2::Scale(parentSize, span) + sizeDelta;
  const Vec2 anchorRef =
      parentRect.min() + Vec2::Scale(parentSize, anchorMin + Vec2::Scale(span, pivot));

  Transform* t = transform();
  const Vec3 lp = t->localPosition();
  const Vec2 current{lp.x, lp.y};
  const bool moved = synced_ && !(current == writtenLocal_);
  const bool written = !(anchoredPosition == seenAnchored_);
  // With the reference point at x = 100, a transform moved to x = 130 reads back as an anchored x
  // of 30, and the element stays where it was put.
  if (moved && !written) anchoredPosition = current - anchorRef;
  const Vec2 wanted = anchorRef + anchoredPosition;
  if (!(wanted == current)) t->SetLocalPosition({wanted.x, wanted.y, lp.z});
  writtenLocal_ = wanted;
  seenAnchored_ = anchoredPosition;
  synced_ = true;
  // The pivot is the origin of the local plane: a width of 100 with pivot 0.5 runs from -50 to 50.
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::RefreshSiblings() {
  image_ = nullptr;
  text_ = nullptr;
  handler_ = nullptr;
  const auto& comps = gameObject()->components();
  for (const auto& c : comps) {
    Component* raw = c.get();
    // The first component of each kind wins; later ones are ignored.
    if (!image_) {
      if (auto* i = dynamic_cast<Image*>(raw)) {
        image_ = i;
        continue;
      }
    }
    if (!text_) {
      if (auto* t = dynamic_cast<Text*>(raw)) {
        text_ = t;
        continue;
      }
    }
    if (!handler_ && (dynamic_cast<Button*>(raw) || dynamic_cast<Joystick*>(raw))) handler_ = raw;
  }
  siblingCount_ = comps.size();
  siblingLast_ = comps.empty() ? ObjectId{} : comps.back()->id();
}

Rect RectTransform::canvasRect() const {
  Vec2 c[4];
  GetCanvasCorners(c);
  // After a rotation any corner can be the extreme one, so all four count: a square of side 100
  // turned by 45 degrees has bounds about 141 wide.
  Vec2 lo = c[0], hi = c[0];
  for (int i = 1; i < 4; ++i) {
    lo = {std::min(lo.x, c[i].x), std::min(lo.y, c[i].y)};
    hi = {std::max(hi.x, c[i].x), std::max(hi.y, c[i].y)};
  }
  return Rect::MinMax(lo, hi);
}

void RectTransform::GetCanvasCorners(Vec2 out[4]) const {
  const Vec2 lo = rect_.min(), hi = rect_.max();
  out[0] = canvasFromLocal_.Apply(lo);
  out[1] = canvasFromLocal_.Apply({lo.x, hi.y});
  out[2] = canvasFromLocal_.Apply(hi);
  out[3] = canvasFromLocal_.Apply({hi.x, lo.y});
}

bool RectTransform::CanvasToLocal(Vec2 canvasPoint, Vec2& local) const {
  if (!invertible_) return false;
  local = localFromCanvas_.Apply(canvasPoint);
  return true;
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
  Vec2 local;
  // Tested in the element's own plane, so a rotated element is hit by its true shape and not by
  // its bounds.
  return CanvasToLocal(canvasPoint, local) && rect_.Contains(local);
}

}  // namespace engine
