#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class NavMeshObstacleShape { Cylinder = 0, Box = 1 };

/// Something agents keep out of. A carving obstacle cuts a hole in the mesh (so paths go
/// around it); a non-carving one, or a carving one still on the move when it only carves at
/// rest, is steered around by nearby agents instead. Enabling, disabling or moving it takes
/// effect at the next navigation tick (the same frame when done from an Update hook);
/// destruction happens at the frame's end, so its cut goes in the next frame.
class NavMeshObstacle : public Component {
 public:
  std::string_view TypeName() const override { return "NavMeshObstacle"; }

  NavMeshObstacleShape shape = NavMeshObstacleShape::Cylinder;
  /// Shape centre in the object's local space.
  Vec3 center;
  /// Box size along the object's local axes, before scale. [Units: m]
  Vec3 size = Vec3::One();
  /// Cylinder radius, scaled by the larger of the object's x and z scale. [Units: m]
  float radius = 0.5f;
  /// Cylinder height, scaled by the object's y scale. [Units: m]
  float height = 2.0f;
  /// Cut the shape out of the mesh.
  bool carving = false;
  /// Carve only once it has rested for carvingTimeToStationary.
  bool carveOnlyStationary = true;
  /// Moves shorter than this keep the current cut. [Units: m]
  float carvingMoveThreshold = 0.1f;
  /// Rest needed before a stationary-only obstacle carves. [Units: s]
  float carvingTimeToStationary = 0.5f;

  /// Whether its hole is in the mesh now.
  bool carved() const { return carved_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  bool carved_ = false;
};

}  // namespace engine
