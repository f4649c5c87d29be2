/*
 * Tells scene text from UI text by looking for a canvas above.
 */
#include "engine/ui/Text.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool Text::isWorldSpace() const {
  return !gameObject() || gameObject()->GetComponentInParent<Canvas>() == nullptr;
}

}  // namespace engine
