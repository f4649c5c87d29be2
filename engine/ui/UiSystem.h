#pragma once
#include <vector>

#include "engine/input/PointerEvent.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

class Button;
class Canvas;
class Component;
class Joystick;
class RectTransform;

/// Lays out the canvases and turns pointer events into clicks and joystick drags.
///
/// Two stages: in Phase::Input (after the InputSystem) it lays out afresh when the frame has
/// pointer events and routes them, so the joystick's values are current before the frame's
/// hooks read them; in Phase::Late it lays out every top-level canvas after the late hooks.
/// A press picks the topmost raycast-target graphic over all canvases; the nearest enabled
/// Button or Joystick on that graphic's object or above it handles the pointer.
class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Registers both stages and the UiSystem service, and adopts the enabled canvases.
  void Attach(World& world);
  void Detach(World& world);

  /// Canvases register themselves while enabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  /// Lays out every top-level canvas, lowest sorting order first.
  void LayoutAll();
  /// Topmost raycast-target element under the screen point over all canvases, as of the
  /// last layout.
  RectTransform* Raycast(Vec2 screenPx) const;
  /// Routes one pointer event using the last layout.
  void HandlePointer(const PointerEvent& event);
  /// The last press went down on a button: that press and its release belong to the button,
  /// not to whatever reads the pointer directly.
  bool pressOnButton() const { return pressOnButton_; }

 private:
  class PointerStage : public FrameSystem {
   public:
    explicit PointerStage(UiSystem* ui) : ui_(ui) {}
    void Tick(World& world, float dt) override;

   private:
    UiSystem* ui_;
  };
  class LayoutStage : public FrameSystem {
   public:
    explicit LayoutStage(UiSystem* ui) : ui_(ui) {}
    void Tick(World&, float) override { ui_->LayoutAll(); }

   private:
    UiSystem* ui_;
  };

  /// Button or Joystick handling a hit on `element`.
  static Component* HandlerOf(RectTransform* element);

  PointerStage pointerStage_;
  LayoutStage layoutStage_;
  std::vector<Canvas*> canvases_;  // sorted by sorting order, stable
  Ref<Button> pressed_;
  Ref<Joystick> dragging_;
  bool pressOnButton_ = false;
};

}  // namespace engine
