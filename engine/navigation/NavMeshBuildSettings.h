#pragma once

namespace engine {

/// How the walkable surface is voxelised. One agent size per mesh: every agent walks the
/// mesh built for these dimensions.
struct NavMeshBuildSettings {
  /// Agent radius the walls and static boxes are eroded by. [Units: m] [Limit: >= 0]
  float agentRadius = 0.5f;
  /// Minimum clearance under a ceiling. [Units: m] [Limit: > 0]
  float agentHeight = 2.0f;
  /// Highest step an agent walks up. [Units: m] [Limit: >= 0]
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope. [Units: degrees] [Limit: 0..89]
  float agentMaxSlope = 45.0f;
  /// Voxel size across. Smaller is finer and slower. [Units: m] [Limit: > 0]
  float cellSize = 0.3f;
  /// Voxel size upwards. [Units: m] [Limit: > 0]
  float cellHeight = 0.2f;
  /// Tile edge; switching an obstacle rebuilds the tiles it touches. [Units: cells]
  /// [Limit: 16..255]
  int tileSize = 42;
  /// Room for carving obstacles at once. [Limit: > 0]
  int maxObstacles = 256;
};

}  // namespace engine
