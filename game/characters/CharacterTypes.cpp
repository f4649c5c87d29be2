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

using engine::FieldLimit;

// How fast a figure may run. Slower than the minimum nobody gets anywhere and a match never
// ends; faster than the maximum a figure crosses more than two thirds of a metre in a frame
// and passes through the players and walls it should touch.
constexpr FieldLimit kFigureSpeed = FieldLimit::Between(0.1, 40);
constexpr FieldLimit kWeight = FieldLimit::Between(0, 1);
constexpr FieldLimit kRate = FieldLimit::Between(0, 1000);

}  // namespace

void RegisterCharacterTypes(engine::TypeRegistry& registry) {
  registry.Register<Player>("Player")
      .Field("moveTrans", &Player::moveTrans)
      .Field("fadeOutPinWeightSpeed", &Player::fadeOutPinWeightSpeed, kRate)
      .Field("fadeOutMuscleWeightSpeed", &Player::fadeOutMuscleWeightSpeed, kRate)
      .Field("deadMuscleWeight", &Player::deadMuscleWeight, kWeight)
      .Field("isSelf", &Player::isSelf)
      .Field("speed", &Player::speed, kFigureSpeed)
      .Field("radius", &Player::radius)
      .Field("signTrans", &Player::signTrans)
      .Field("markTrans", &Player::markTrans)
      .Field("redMarkTrans", &Player::redMarkTrans)
      .Field("boneTrans", &Player::boneTrans)
      .Field("followTrans", &Player::followTrans)
      .Field("puppet", &Player::puppet)
      .Custom("aiLevel", DecodeAILevel)
      .Field("color", &Player::color)
      .Field("selfOutline", &Player::selfOutline);
  registry.Register<PlayerCollider>("PlayerCollider").Field("player", &PlayerCollider::player);
  registry.Register<ActionEvent>("ActionEvent");
  registry
      .Register<Bone>("Bone")
      // A bone slower than 1 m/s is still flying when its match should be over; the flight
      // is held to figure speeds, so that it cannot jump over its target between two steps.
      .Field("speed", &Bone::speed, FieldLimit::Between(1, 40))
      .Field("randomAngle", &Bone::randomAngle, FieldLimit::Between(0, 180))
      .Field("acceleration", &Bone::acceleration)
      .Field("rigidBody", &Bone::rigidBody)
      .Field("spinTrans", &Bone::spinTrans)
      .Field("maxSpin", &Bone::maxSpin, FieldLimit::Between(0, 100));
  registry.Register<BoneCollider>("BoneCollider");
  registry.Register<Dog>("Dog").Field("maxSpeed", &Dog::maxSpeed, kFigureSpeed);
  // An enemy may stand still: it is scenery that runs, not part of the match.
  registry.Register<Enemy>("Enemy")
      .Field("moveTrans", &Enemy::moveTrans)
      .Field("speed", &Enemy::speed, FieldLimit::Between(0, kFigureSpeed.max));
  registry.Register<Obstacle>("Obstacle");
}
