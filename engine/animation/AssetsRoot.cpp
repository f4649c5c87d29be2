#include "engine/animation/AssetsRoot.h"

#include "engine/assets/Resources.h"

namespace engine {

// One answer for every loader, so controllers come from the same folder as templates.
std::string AssetsRoot() { return Resources::Root(); }

}  // namespace engine
