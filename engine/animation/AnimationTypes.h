#pragma once

namespace engine {

class TypeRegistry;

/// Registers Animator with its designer fields (controller, speed).
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
