/*
 * Projects a world point into viewport coordinates, lets the horizontal one decide between hiding
 * the arrow and picking an edge, and turns the vertical one into a canvas height.
 */
#include "game/presentation/OffScreenArrow.h"

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

bool PlaceOffScreenArrow(engine::World* world, engine::Image* arrow, const engine::Vec3& target) {
  engine::Camera* cam = engine::Camera::main(world);
  if (!arrow || !cam) return false;
  const engine::Vec3 v = cam->WorldToViewportPoint(target);
  engine::GameObject* go = arrow->gameObject();
  if (v.x >= 0.0f && v.x <= 1.0f) {
    go->SetActive(false);
    return false;
  }
  go->SetActive(true);
  const engine::Screen& screen = engine::Screen::Of(world);
  // The height of a canvas 720 units wide with the screen's aspect.
  const float h = 720.0f / static_cast<float>(screen.width()) * static_cast<float>(screen.height());
  const bool left = v.x < 0.0f;
  go->transform()->SetLocalEulerAngles({0, 0, left ? 90.0f : -90.0f});
  if (auto* rt = go->GetComponent<engine::RectTransform>()) {
    // The viewport's middle, 0.5, is height 0: on a 1080 by 1920 screen h is 1280, so v.y 0.75
    // gives 320.
    rt->anchoredPosition = engine::Vec2{left ? -360.0f : 360.0f, h * (v.y - 0.5f)};
  }
  return true;
}
