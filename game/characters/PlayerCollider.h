#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Player;

/// On each object of a player's body that carries a collider: turns contacts into the
/// player's pick-ups and wall and obstacle reactions, by the other party's tag.
class PlayerCollider : public engine::Component {
 public:
  engine::Ref<Player> player;

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(const engine::Collision& c) override;

 private:
  void TryPick(engine::GameObject* hit);
};
