#include "game/presentation/Gold.h"

#include <string>

#include "engine/assets/Clone.h"
#include "engine/camera/Camera.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventArgs.h"
#include "game/core/EventUtil.h"
#include "game/core/GameEvent.h"
#include "game/core/SaturatingAdd.h"
#include "game/core/VornUser.h"

void Gold::Start() {
  goldCount = VornUser::ins()->goldCount;
  Show(goldCount);
  EventUtil::AddListener(GameEvent::GAME_ADDGOLD, EventHandler::Of(this, &Gold::OnAddGold));
  EventUtil::AddListener(GameEvent::GAME_SHOWGOLD, EventHandler::Of(this, &Gold::OnShowGold));
}

void Gold::OnDestroy() {
  EventUtil::RemoveListener(GameEvent::GAME_ADDGOLD, EventHandler::Of(this, &Gold::OnAddGold));
  EventUtil::RemoveListener(GameEvent::GAME_SHOWGOLD, EventHandler::Of(this, &Gold::OnShowGold));
}

void Gold::Show(int amount) {
  if (engine::Text* t = goldText.get()) t->text = std::to_string(amount);
}

void Gold::OnAddGold(EventArgs&) {
  goldCount = VornUser::ins()->goldCount;
  Show(goldCount);
}

void Gold::OnShowGold(EventArgs& evt) {
  // The counting text sends a screen point, other callers may send a world position: a
  // world position is taken first, as the counter expects one.
  const engine::Vec3* place = nullptr;
  const engine::Vec2* screen = nullptr;
  if (evt.args) {
    for (const EventValue& v : *evt.args) {
      if (!place) place = v.As<engine::Vec3>();
      if (!screen) screen = v.As<engine::Vec2>();
    }
  }
  engine::Vec3 from;
  if (place) {
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) return;
    from = cam->WorldToScreenPoint(*place);
    from.z = 0.0f;
  } else if (screen) {
    from = {screen->x, screen->y, 0.0f};
  } else {
    return;
  }
  goldCount = SaturatingAdd(goldCount, 1);
  const int amount = goldCount;
  // The store has the coin at once; the counter shows it when it lands.
  VornUser* user = VornUser::ins();
  user->goldCount = SaturatingAdd(user->goldCount, 1);
  user->SaveGold();
  engine::Image* icon = goldImage.get();
  auto* tweens = world()->GetService<engine::TweenManager>();
  if (!icon || !tweens) {
    Show(amount);
    return;
  }
  // Overlay canvas: an element's world position is its screen position in pixels.
  engine::GameObject* coin = engine::Clone(*icon->gameObject());
  coin->transform()->SetPosition(from);
  coin->transform()->SetParent(transform(), true);
  coin->SetActive(true);
  engine::Ref<engine::GameObject> coinRef(coin);
  tweens->DOMove(coin->transform(), icon->transform()->position(), kCoinFlight)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, amount, coinRef] {
        Show(amount);
        if (engine::GameObject* c = coinRef.get()) world()->Destroy(c);
      });
}
