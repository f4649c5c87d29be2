#pragma once
#include <memory>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/scene/World.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

/// Counters of the last build and tick, for tests and tuning.
struct NavigationStats {
  int tiles = 0;         ///< tile layers in the mesh
  int polygons = 0;      ///< walkable polygons in the mesh
  int staticBoxes = 0;   ///< colliders the last build read
  int tilesRebuilt = 0;  ///< tiles re-carved in the last tick
  int agentsMoved = 0;   ///< agents moved in the last tick
  int fullReplans = 0;   ///< path searches since the build
};

/// The navigation server of one scene. Build() turns the navigation-static colliders of the
/// world into a tiled mesh (box tops walkable, everything else blocking); Tick() (Simulation
/// phase) re-carves the tiles of obstacles that were switched, moved or destroyed, then moves
/// every active agent in the order it joined. No threads: the same frames give the same
/// motion.
///
/// Creating it registers it with the world (system, observer and service); agents and
/// obstacles join when they are enabled and leave when disabled or destroyed.
class NavigationWorld final : public FrameSystem, public WorldObserver {
 public:
  explicit NavigationWorld(World& world, const NavMeshBuildSettings& settings = {});
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  const NavMeshBuildSettings& settings() const { return settings_; }
  void SetSettings(const NavMeshBuildSettings& settings) { settings_ = settings; }

  /// Rebuilds the mesh from the active, non-trigger colliders marked navigationStatic, and
  /// carves the enabled carving obstacles into it. Agents are placed on the new mesh. False
  /// when nothing walkable was found (the mesh is then empty).
  bool Build(World& world);
  /// Drops the mesh; agents stay where they are, off the mesh, until the next build.
  void Clear();
  bool built() const;

  /// Nearest mesh point within `maxDistance` of `position`.
  bool SamplePosition(const Vec3& position, float maxDistance, Vec3& hit) const;
  /// Corners of the shortest path from `from` to the reachable point nearest `to` (both
  /// snapped to the mesh). False when either end is off the mesh.
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  void Tick(World& world, float dt) override;

  const NavigationStats& stats() const { return stats_; }

  // Called by the components.
  void AddAgent(NavMeshAgent* agent);
  void RemoveAgent(NavMeshAgent* agent);
  void AddObstacle(NavMeshObstacle* obstacle);
  void RemoveObstacle(NavMeshObstacle* obstacle);
  bool Warp(NavMeshAgent* agent, const Vec3& position);
  void ResetPath(NavMeshAgent* agent);

  void OnComponentDeactivated(Component* c) override;
  void OnComponentDestroyed(Component* c) override;

  /// Backend side; defined in the .cpp files.
  struct Impl;

 private:
  World& world_;
  NavMeshBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
  NavigationStats stats_;
};

}  // namespace engine
