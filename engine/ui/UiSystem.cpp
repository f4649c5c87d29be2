/*
 * Keeps the list of canvases, lays them out in sorting order and turns pointer events into button
 * clicks and joystick drags. The input stage lays out first when a frame has events, so hits are
 * tested against current rectangles. A press is bound at pointer down to one joystick or one
 * button and stays bound until the pointer goes up.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiSystem::UiSystem() : pointerStage_(this), layoutStage_(this) {}

UiSystem::~UiSystem() = default;

void UiSystem::Attach(World& world) {
  world.AddSystem(Phase::Input, &pointerStage_);
  world.AddSystem(Phase::Late, &layoutStage_);
  world.SetService<UiSystem>(this);
  std::vector<Canvas*> existing;
  world.FindObjectsOfType<Canvas>(existing);
  // Canvases enabled before the service was set could not register themselves; Register ignores
  // those already listed.
  for (Canvas* c : existing) {
    if (c->enabled()) Register(c);
  }
}

void UiSystem::Detach(World& world) {
  world.RemoveSystem(&pointerStage_);
  world.RemoveSystem(&layoutStage_);
  // Another system may have become the service since, and then it stays.
  if (world.GetService<UiSystem>() == this) world.SetService<UiSystem>(nullptr);
  canvases_.clear();
}

void UiSystem::Register(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvases_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::LayoutAll() {
  // Orders may change at run time; insertion sort keeps equal orders in registration order
  // and costs nothing on an already sorted list.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j) {
      std::swap(canvases_[j - 1], canvases_[j]);
    }
  }
  for (Canvas* c : canvases_) {
    Transform* parent = c->transform()->parent();
    // The outer canvas's walk covers these elements; laying them out again here would overwrite
    // their maps and claim them for the inner canvas.
    if (parent && parent->gameObject()->GetComponentInParent<Canvas>()) continue;  // nested
    c->Layout();
  }
}

RectTransform* UiSystem::Raycast(Vec2 screenPx) const {
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    if (RectTransform* hit = (*it)->Raycast(screenPx)) return hit;
  }
  return nullptr;
}

Component* UiSystem::HandlerOf(RectTransform* element) {
  if (!element) return nullptr;
  // Climbs from the graphic that was hit, so a press on a button's child reaches the button. A
  // disabled handler is passed over and one further up may answer, while a non-interactable button
  // is still returned and so absorbs the press.
  for (Transform* t = element->transform(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    for (const auto& c : go->components()) {
      Component* raw = c.get();
      if ((dynamic_cast<Button*>(raw) || dynamic_cast<Joystick*>(raw)) &&
          raw->isActiveAndEnabled()) {
        return raw;
      }
    }
    // Checked after the components, so a handler on the canvas object itself still counts.
    if (go->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

void UiSystem::HandlePointer(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down: {
      if (dragging_ || pressed_) return;  // a second down without an up
      Component* handler = HandlerOf(Raycast(e.position));
      pressOnButton_ = dynamic_cast<Button*>(handler) != nullptr;
      if (auto* stick = dynamic_cast<Joystick*>(handler)) {
        dragging_ = stick;
        stick->OnPointerDown(e.position);
      } else if (auto* button = dynamic_cast<Button*>(handler)) {
        pressed_ = button;
      }
      break;
    }
    case PointerPhase::Move:
      if (Joystick* stick = dragging_.get()) stick->OnDrag(e.position);
      break;
    case PointerPhase::Up:
      if (Joystick* stick = dragging_.get()) stick->OnPointerUp(e.position);
      dragging_.reset();
      if (Button* button = pressed_.get()) {
        pressed_.reset();
        // Moves are not tracked for buttons: sliding off and back before release still clicks, and
        // releasing elsewhere does not.
        if (HandlerOf(Raycast(e.position)) == button) button->Click();
      }
      break;
  }
}

void UiSystem::PointerStage::Tick(World& world, float) {
  const InputSystem* input = world.GetService<InputSystem>();
  if (!input || input->frameEvents().empty()) return;
  ui_->LayoutAll();
  // There is no new layout between events, so a later event in the frame does not see elements
  // moved by an earlier one's handlers unless they lay out themselves.
  for (const PointerEvent& e : input->frameEvents()) ui_->HandlePointer(e);
}

}  // namespace engine
