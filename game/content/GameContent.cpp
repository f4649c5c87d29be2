/*
 * Registers the rigs, the figure shapes paired with them and the sprite shapes, in that order. The
 * once flag makes a second thread calling at the same time wait until the first has finished.
 */
#include "game/content/GameContent.h"

#include <mutex>

#include "engine/animation/Rig.h"
#include "engine/render/FigureShape.h"
#include "game/content/CharacterRigs.h"
#include "game/content/FigureShapes.h"
#include "game/content/SpriteShapes.h"

namespace {

void Register() {
  // The order names them in error messages: "expected "Humanoid" or "Dog"".
  engine::Rig::Register(HumanoidRig());
  engine::Rig::Register(DogRig());
  engine::FigureShape::Register(HumanoidRig(), HumanoidShape());
  engine::FigureShape::Register(DogRig(), DogShape());
  RegisterSpriteShapes();
}

}  // namespace

void RegisterGameContent() {
  static std::once_flag done;
  std::call_once(done, Register);
}
