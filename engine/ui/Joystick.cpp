#include "engine/ui/Joystick.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Start() {
  if (joystickType != JoystickType::Fixed && background) {
    background->gameObject()->SetActive(false);
  }
}

void Joystick::OnDisable() { Release(); }

Canvas* Joystick::FindCanvas() const {
  return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

float Joystick::RingRadius() const {
  if (const RectTransform* ring = background.get()) {
    // A ring with a point anchor has its width in sizeDelta, laid out or not (a floating
    // ring stays hidden, so unlaid, until the first press).
    float w = ring->anchorMin.x == ring->anchorMax.x ? ring->sizeDelta.x : ring->rect().width;
    if (w > 0.0f) return 0.5f * w;
  }
  return radius > 0.0f ? radius : 1.0f;
}

float Joystick::CanvasRingRadius() const {
  // The ring is drawn in its parent's plane, which may be scaled (a layout fitted to a
  // landscape screen): a full deflection is a drag to the ring's drawn edge.
  const RectTransform* at = background.get();
  if (!at || !at->laidOut()) at = gameObject()->GetComponent<RectTransform>();
  const float scale = at && at->laidOut() ? at->canvasScale() : 1.0f;
  return RingRadius() * (scale > 0.0f ? scale : 1.0f);
}

void Joystick::OnPointerDown(Vec2 screenPx) {
  Canvas* canvas = FindCanvas();
  Vec2 p = canvas ? canvas->ScreenToCanvas(screenPx) : screenPx;
  pressed_ = true;
  value_ = {};
  if (joystickType == JoystickType::Fixed) {
    const RectTransform* ring =
        background ? background.get() : gameObject()->GetComponent<RectTransform>();
    origin_ = ring && ring->laidOut() ? ring->LocalToCanvas(ring->rect().center()) : p;
    OnDrag(screenPx);
    return;
  }
  origin_ = p;
  if (background) {
    background->gameObject()->SetActive(true);
    PlaceRing(p);
  }
  PlaceHandle();
}

void Joystick::OnDrag(Vec2 screenPx) {
  if (!pressed_) return;
  Canvas* canvas = FindCanvas();
  Vec2 p = canvas ? canvas->ScreenToCanvas(screenPx) : screenPx;
  const float r = CanvasRingRadius();
  Vec2 v = (p - origin_) / r;
  float mag = v.Length();
  if (joystickType == JoystickType::Dynamic && mag > moveThreshold) {
    origin_ += v.Normalized() * ((mag - moveThreshold) * r);
    if (background) PlaceRing(origin_);
    v = (p - origin_) / r;
    mag = v.Length();
  }
  if (mag > 1.0f) v = v / mag;
  if (mag < deadZone) v = {};
  value_ = v;
  PlaceHandle();
}

void Joystick::OnPointerUp(Vec2 screenPx) {
  if (!pressed_) return;
  OnDrag(screenPx);
  Release();
}

void Joystick::Release() {
  pressed_ = false;
  value_ = {};
  PlaceHandle();
  if (joystickType != JoystickType::Fixed && background) {
    background->gameObject()->SetActive(false);
  }
}

void Joystick::PlaceRing(Vec2 canvasPoint) {
  Transform* ring = background->transform();
  Transform* parent = ring->parent();
  if (!parent) return;
  Vec2 local = canvasPoint;
  if (auto* parentRect = parent->gameObject()->GetComponent<RectTransform>();
      parentRect && parentRect->laidOut()) {
    if (!parentRect->CanvasToLocal(canvasPoint, local)) return;
  } else if (!parent->gameObject()->GetComponent<Canvas>()) {
    return;  // the ring's parent is not part of the laid-out UI
  }
  Vec3 lp = ring->localPosition();
  ring->SetLocalPosition({local.x, local.y, lp.z});
}

void Joystick::PlaceHandle() {
  if (!handle) return;
  handle->anchoredPosition = value_ * (RingRadius() * handleRange);
}

}  // namespace engine
