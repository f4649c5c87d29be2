/*
 * Lays out a tree of UI elements from the top down and finds the one under a screen point. Layout
 * walks the active children, has each RectTransform place itself in its parent's rectangle,
 * composes its map to canvas space and lists the drawable ones. Raycast walks that list backwards,
 * so it answers for the last Layout and not for changes made since. Enabling and disabling keep
 * the canvas registered with the world's UiSystem, when there is one.
 */
#include "engine/ui/Canvas.h"

#include <typeinfo>

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// RectTransform is final, so an exact type match finds it without a dynamic cast per
// component; the layout asks this of every object every frame.
RectTransform* RectOf(const GameObject* go) {
  for (const auto& c : go->components()) {
    const Component& component = *c;
    if (typeid(component) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
  }
  return nullptr;
}

// The transform's local placement seen in the parent's plane: the overlay is viewed straight
// on, so a rotated element shows as the projection of its rotated rectangle.
Affine2 LocalAffine(const Transform* t) {
  const Vec3& p = t->localPosition();
  const Vec3& s = t->localScale();
  const Quat& q = t->localRotation();
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) {
    return {{s.x, 0.0f}, {0.0f, s.y}, {p.x, p.y}};
  }
  // The images of the two scaled axes with z dropped: a 60 degree turn about y leaves the x axis
  // half as long.
  Vec3 x = q * Vec3{s.x, 0.0f, 0.0f};
  Vec3 y = q * Vec3{0.0f, s.y, 0.0f};
  return {{x.x, x.y}, {y.x, y.y}, {p.x, p.y}};
}

}  // namespace

void Canvas::SetScreenSize(int width, int height) {
  // Clamped to 1 because 0 means no override, and because height() divides by the width.
  overrideWidth_ = width < 1 ? 1 : width;
  overrideHeight_ = height < 1 ? 1 : height;
}

int Canvas::screenWidth() const {
  return overrideWidth_ > 0 ? overrideWidth_ : Screen::Of(gameObject() ? world() : nullptr).width();
}

int Canvas::screenHeight() const {
  return overrideHeight_ > 0 ? overrideHeight_
                             : Screen::Of(gameObject() ? world() : nullptr).height();
}

float Canvas::height() const {
  // 720 units on a 1080 x 1920 screen give a height of 1280, and scaleFactor() is then 1.5 pixels
  // per unit.
  return width() * static_cast<float>(screenHeight()) / static_cast<float>(screenWidth());
}

float Canvas::scaleFactor() const { return static_cast<float>(screenWidth()) / width(); }

Rect Canvas::rect() const {
  float w = width(), h = height();
  return {-0.5f * w, -0.5f * h, w, h};
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) const {
  float s = scaleFactor();
  // On that same screen the pixel (1080, 1920) becomes (540 / 1.5, 960 / 1.5) = (360, 640), the
  // upper right corner of rect().
  return {(px.x - 0.5f * static_cast<float>(screenWidth())) / s,
          (px.y - 0.5f * static_cast<float>(screenHeight())) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  float s = scaleFactor();
  return {p.x * s + 0.5f * static_cast<float>(screenWidth()),
          p.y * s + 0.5f * static_cast<float>(screenHeight())};
}

void Canvas::Layout() {
  ++layoutCount_;
  drawList_.clear();
  const Rect r = rect();
  Transform* t = transform();
  if (!t->parent()) {
    const float s = scaleFactor();
    const Vec3 centre{0.5f * static_cast<float>(screenWidth()),
                      0.5f * static_cast<float>(screenHeight()), t->localPosition().z};
    if (!(t->localPosition() == centre)) t->SetLocalPosition(centre);
    if (!(t->localScale() == Vec3{s, s, s})) t->SetLocalScale({s, s, s});
  }
  // Element maps start from the identity, so the pixel centre and scale written above never enter
  // canvas coordinates.
  const Affine2 identity;
  if (RectTransform* own = RectOf(gameObject())) {
    // The canvas drives its own rectangle.
    own->anchorMin = own->anchorMax = own->pivot = {0.5f, 0.5f};
    own->sizeDelta = r.size();
    // Set here and not through Place, which would write a local position over the centre chosen
    // above.
    own->rect_ = {-0.5f * r.width, -0.5f * r.height, r.width, r.height};
    Visit(own, identity);
  }
  LayoutChildren(t, r, identity);
}

void Canvas::Visit(RectTransform* rt, const Affine2& toCanvas) {
  rt->canvasFromLocal_ = toCanvas;
  rt->invertible_ = toCanvas.Invert(rt->localFromCanvas_);
  if (rt->canvas_.get() != this) rt->canvas_ = Ref<Canvas>(this);
  // laidOut() compares this mark with the canvas's count, so an element that a later layout skips
  // turns stale without being touched.
  rt->layoutMark_ = layoutCount_;
  const auto& comps = rt->gameObject()->components();
  // The list holds at least rt itself, so back() is valid.
  if (comps.size() != rt->siblingCount_ || !(comps.back()->id() == rt->siblingLast_)) {
    rt->RefreshSiblings();
  }
  Image* image = rt->image_ && rt->image_->enabled() ? rt->image_ : nullptr;
  Text* text = rt->text_ && rt->text_->enabled() ? rt->text_ : nullptr;
  // An element without an enabled graphic is still placed, but it never enters the list and so
  // cannot be hit.
  if (image || text) drawList_.push_back({rt, image, text});
}

void Canvas::LayoutChildren(Transform* parent, const Rect& parentRect,
                            const Affine2& parentToCanvas) {
  for (Transform* child : parent->children()) {
    GameObject* go = child->gameObject();
    if (!go->activeSelf()) continue;
    RectTransform* rt = RectOf(go);
    // Stays empty for an object without a RectTransform: its children then anchor to its origin
    // and take their size from sizeDelta alone.
    Rect childRect;
    if (rt) {
      rt->Place(parentRect);
      childRect = rt->rect_;
    }
    // Must follow Place, which may just have written the child's local position.
    const Affine2 toCanvas = parentToCanvas * LocalAffine(child);
    if (rt) Visit(rt, toCanvas);
    LayoutChildren(child, childRect, toCanvas);
  }
}

RectTransform* Canvas::Raycast(Vec2 screenPx) const {
  const Vec2 p = ScreenToCanvas(screenPx);
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
    const bool target =
        (it->image && it->image->raycastTarget) || (it->text && it->text->raycastTarget);
    if (target && it->element->ContainsCanvasPoint(p)) return it->element;
  }
  return nullptr;
}

void Canvas::OnEnable() {
  if (auto* ui = world()->GetService<UiSystem>()) ui->Register(this);
}

void Canvas::OnDisable() {
  if (auto* ui = world()->GetService<UiSystem>()) ui->Unregister(this);
}

}  // namespace engine
