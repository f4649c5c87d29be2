#pragma once
#include <string_view>

#include "engine/animation/Rig.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws a rig's limbs (a capsule from each joint to its parent, a sphere for the head) with
/// its material, in the pose of the animator or puppet that moves the figure.
class SkinnedMeshRenderer final : public Renderer {
 public:
  /// The skeleton drawn, named in templates ("Humanoid", "Dog"); none draws nothing.
  const Rig* rig = nullptr;
  /// Thickness of the limbs. [Units: m] [Limit: > 0]
  float limbRadius = 0.06f;

  std::string_view TypeName() const override { return "SkinnedMeshRenderer"; }
};

}  // namespace engine
