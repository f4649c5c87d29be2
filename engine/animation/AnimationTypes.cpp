/*
 * Registers the Animator type with its controller path and its speed, which is limited to 0 to
 * 100.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& r) {
  r.Register<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed, FieldLimit::Between(0, 100));
}

}  // namespace engine
