#include "game/characters/CharacterTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/ActionEvent.h"
#include "game/characters/Bone.h"
#include "game/characters/BoneCollider.h"
#include "game/characters/Dog.h"
#include "game/characters/Enemy.h"
#include "game/characters/Obstacle.h"
#include "game/characters/Player.h"
#include "game/characters/PlayerCollider.h"

namespace {

// "S", "A", "B" or "C" as designers write it, or the row number.
bool DecodeAILevel(Player& p, const engine::FieldSource& v, engine::LoadContext& ctx,
                   std::string& error) {
  if (v.isString()) {
    static constexpr const char* kNames[] = {"S", "A", "B", "C"};
    for (int i = 0; i < 4; ++i) {
      if (v.asString() == kNames[i]) {
        p.aiLevel = static_cast<AILevel>(i);
        return true;
      }
    }
    error = "expected \"S\", \"A\", \"B\" or \"C\", found \"" + v.asString() + "\"";
    return false;
  }
  int row = 0;
  if (!engine::codec::Decode(v, row, ctx, error)) return false;
  if (row < 0 || row > 3) {
    error = "expected an AI level 0..3, found " + std::to_string(row);
    return false;
  }
  p.aiLevel = static_cast<AILevel>(row);
  return true;
}

}  // namespace

void RegisterCharacterTypes(engine::TypeRegistry& registry) {
  registry.Register<Player>("Player")
      .Field("moveTrans", &Player::moveTrans)
      .Field("fadeOutPinWeightSpeed", &Player::fadeOutPinWeightSpeed)
      .Field("fadeOutMuscleWeightSpeed", &Player::fadeOutMuscleWeightSpeed)
      .Field("deadMuscleWeight", &Player::deadMuscleWeight)
      .Field("isSelf", &Player::isSelf)
      .Field("speed", &Player::speed)
      .Field("radius", &Player::radius)
      .Field("signTrans", &Player::signTrans)
      .Field("markTrans", &Player::markTrans)
      .Field("redMarkTrans", &Player::redMarkTrans)
      .Field("boneTrans", &Player::boneTrans)
      .Field("followTrans", &Player::followTrans)
      .Field("puppet", &Player::puppet)
      .Custom("aiLevel", DecodeAILevel)
      .Field("color", &Player::color);
  registry.Register<PlayerCollider>("PlayerCollider").Field("player", &PlayerCollider::player);
  registry.Register<ActionEvent>("ActionEvent");
  registry.Register<Bone>("Bone")
      .Field("speed", &Bone::speed)
      .Field("randomAngle", &Bone::randomAngle)
      .Field("acceleration", &Bone::acceleration)
      .Field("rigidBody", &Bone::rigidBody);
  registry.Register<BoneCollider>("BoneCollider");
  registry.Register<Dog>("Dog").Field("maxSpeed", &Dog::maxSpeed);
  registry.Register<Enemy>("Enemy")
      .Field("moveTrans", &Enemy::moveTrans)
      .Field("speed", &Enemy::speed);
  registry.Register<Obstacle>("Obstacle");
}
