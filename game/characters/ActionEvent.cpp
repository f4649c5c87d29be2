#include "game/characters/ActionEvent.h"

#include "engine/scene/GameObject.h"
#include "game/characters/Player.h"

void ActionEvent::Start() { player = gameObject()->GetComponentInParent<Player>(); }

bool ActionEvent::OnMessage(std::string_view message) {
  // The clip's names shift against the player's: the fall start begins the player's fall,
  // the end of standing up ends it.
  Player* p = player.get();
  if (message == "OnFallStart") {
    if (p) p->OnFallBegin();
  } else if (message == "OnStandEnd") {
    if (p) p->OnFallEnd();
  } else if (message == "OnThrowEnd") {
    if (p) p->ToThrowBone();
  } else if (message == "OnThrowFinished") {
    if (p) p->OnThrowFinished();
  } else if (message != "OnFallEnd" && message != "OnStandStart") {
    return false;
  }
  return true;
}
