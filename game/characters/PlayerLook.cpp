// Player: how its figure looks. One material for every player, tinted with the player's own
// colour from the level, so a match of eight colours still draws in one batch.
#include <string>

#include "game/characters/Player.h"

namespace {

// The look of a caught AI player: grey whatever its colour, so it reads as out.
constexpr std::string_view kCaughtMaterial = "Material/unit3";

}  // namespace

void Player::SetMaterial(const std::string& path) {
  engine::SkinnedMeshRenderer* r = meshRenderer.get();
  if (!r) return;
  r->SetMaterial(path);
  r->tint = path == kCaughtMaterial ? engine::Color::White() : color;
}

void Player::ApplyLook() {
  engine::SkinnedMeshRenderer* r = meshRenderer.get();
  if (!r) return;
  r->tint = r->materialPath() == kCaughtMaterial ? engine::Color::White() : color;
  if (isSelf) r->outlineColor = selfOutline;
}
