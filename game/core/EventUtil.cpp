#include "game/core/EventUtil.h"

EventDispatcher& EventUtil::dispatcher() {
  static EventDispatcher bus;
  return bus;
}
