#pragma once
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Canvas;
class RectTransform;

enum class JoystickType {
  /// The ring stays where it was placed; drags are measured from its centre.
  Fixed = 0,
  /// The ring appears where the pointer goes down and hides on release.
  Floating = 1,
  /// Like Floating, and the ring is dragged along when the pointer pulls past its edge.
  Dynamic = 2,
};

/// On-screen stick. Its object's rectangle is the touch area (give it a raycast-target Image;
/// a transparent one will do). Values are the drag from the press point over the ring's
/// radius, inside the unit circle: centred (0, 0) at rest and after release.
class Joystick : public Component {
 public:
  JoystickType joystickType = JoystickType::Floating;
  /// Ring radius when there is no `background`. [Units: canvas units] [Limit: > 0]
  float radius = 100.0f;
  /// How far the knob travels, in ring radii; the values are not affected. [Limit: >= 0]
  float handleRange = 1.0f;
  /// Deflections shorter than this read as zero. [Limit: 0..1]
  float deadZone = 0.0f;
  /// Dynamic only: how far past the edge the ring starts to follow, in ring radii.
  float moveThreshold = 1.0f;
  /// The ring (pivot at its centre); its half width sets the radius. Optional.
  Ref<RectTransform> background;
  /// The knob, a child of the ring, moved with the drag. Optional.
  Ref<RectTransform> handle;

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 Direction() const { return value_; }
  /// A pointer press is being tracked.
  bool pressed() const { return pressed_; }

  // Pointer feed in screen pixels. The UI system calls these; tests may too.
  void OnPointerDown(Vec2 screenPx);
  void OnDrag(Vec2 screenPx);
  void OnPointerUp(Vec2 screenPx);

  void Start() override;
  void OnDisable() override;

 private:
  Canvas* FindCanvas() const;
  float RingRadius() const;
  /// The same in canvas units.
  float CanvasRingRadius() const;
  /// Puts the ring's centre at a canvas point.
  void PlaceRing(Vec2 canvasPoint);
  void PlaceHandle();
  void Release();

  Vec2 origin_;  // press point or ring centre, canvas units
  Vec2 value_;
  bool pressed_ = false;
};

}  // namespace engine
