/*
 * Finds the world's screen service, with one shared default-sized screen as the fallback.
 */
#include "engine/input/Screen.h"

#include "engine/scene/World.h"

namespace engine {

const Screen& Screen::Of(const World* world) {
  static const Screen kHeadless;
  const Screen* s = world ? world->GetService<Screen>() : nullptr;
  return s ? *s : kHeadless;
}

}  // namespace engine
