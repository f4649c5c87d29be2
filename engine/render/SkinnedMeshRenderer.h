#pragma once
#include <string_view>

#include "engine/animation/Rig.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A figure drawn as the limbs of its rig, posed by whatever moves the rig (an animator or a
/// puppet): which rig, how thick its limbs are, and the material.
class SkinnedMeshRenderer final : public Renderer {
 public:
  /// The skeleton drawn, named in templates by its registered name; none draws nothing.
  const Rig* rig = nullptr;
  /// Thickness of the limbs. [Units: m] [Limit: > 0]
  float limbRadius = 0.06f;
  /// Size the figure is drawn at, around its transform's origin (its feet); only the
  /// picture grows, the bodies keep theirs. [Limit: > 0]
  float drawScale = 1.0f;

  std::string_view TypeName() const override { return "SkinnedMeshRenderer"; }
};

}  // namespace engine
