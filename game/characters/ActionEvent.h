#pragma once
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Player;

/// Sits on a player's animated body and relays the clips' key-frame events to the player.
class ActionEvent : public engine::Component {
 public:
  /// The Player on this object or the nearest one above it; resolved before the first frame.
  engine::Ref<Player> player;

  void Start() override;
  bool OnMessage(std::string_view message) override;
};
