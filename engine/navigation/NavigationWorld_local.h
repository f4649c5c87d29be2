#pragma once
// Private: the navigation server's backend state, shared by its .cpp files.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>
#include <DetourTileCache.h>
#include <Recast.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/TileCacheSupport.h"

namespace engine {

namespace nav {

inline constexpr int kMaxPath = 256;    // polygons in a corridor
inline constexpr int kMaxCorners = 16;  // straight-path corners looked at per tick
inline constexpr int kMaxQueryNodes = 2048;
inline constexpr int kLayersPerTile = 4;

/// Detour takes and gives points as float[3].
inline void ToDt(const Vec3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vec3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

/// An obstacle's footprint in world space, as last measured.
struct ObstacleShape {
  Vec3 center;       // middle of the shape
  Vec3 halfExtents;  // box: half size; cylinder: (radius, half height, radius)
  float yaw = 0.0f;  // box heading [Units: radians]
  bool box = false;
};

struct ObstacleEntry {
  NavMeshObstacle* obstacle = nullptr;  // none once it left; the cut is then removed
  dtObstacleRef ref = 0;                // the cut in the tile cache, or 0
  ObstacleShape shape;                  // measured this tick
  ObstacleShape carvedShape;            // what the cut was made from
  Vec3 anchor;                          // where it last came to rest
  Vec3 velocity;                        // for agents steering around it
  float restTime = 0.0f;
  uint64_t seenVersion = ~uint64_t{0};
};

struct AgentEntry {
  NavMeshAgent* agent = nullptr;
  dtPathCorridor corridor;
  uint64_t writtenVersion = ~uint64_t{0};  // transform version after our last write
  Vec3 plannedDestination;                 // destination of the last full search
  bool corridorFresh = true;               // no path searched since it was placed
  float topologyTimer = 0.0f;
};

/// A navigation-static collider as a solid box (round shapes by their bounds).
struct SolidBox {
  Vec3 center;
  Vec3 axis[3];               // unit axes in world space
  float half[3] = {};         // half size along each axis [Units: m]
  Vec3 lo, hi;                // world bounds
  unsigned char topArea = 0;  // walkable unless its top is too steep
};

struct StaticGeometry {
  std::vector<SolidBox> boxes;
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
};

void CollectStaticGeometry(World& world, const NavMeshBuildSettings& s, StaticGeometry& out);

}  // namespace nav

struct NavigationWorld::Impl {
  rcContext ctx{false};
  nav::TileArena arena;
  nav::RawLayerCodec codec;
  nav::WalkableMeshProcess meshProcess;
  dtTileCache* tileCache = nullptr;
  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  dtObstacleAvoidanceQuery* avoidance = nullptr;
  dtObstacleAvoidanceParams avoidanceParams{};

  std::vector<std::unique_ptr<nav::AgentEntry>> agents;  // join order
  std::vector<nav::ObstacleEntry> obstacles;             // join order

  // Scratch, sized once.
  dtPolyRef path[nav::kMaxPath];
  float cornerVerts[nav::kMaxCorners * 3];
  unsigned char cornerFlags[nav::kMaxCorners];
  dtPolyRef cornerPolys[nav::kMaxCorners];

  Impl();
  ~Impl();
  void FreeMesh();
  /// Builds the tile cache and mesh from the geometry; false when nothing is walkable.
  bool BuildMesh(const NavMeshBuildSettings& s, const nav::StaticGeometry& geometry,
                 NavigationStats& stats);
  /// Runs the cache until every pending cut is in the mesh.
  void FlushCache();

  /// Measures the obstacles and queues the cuts that changed; true when any did.
  bool SyncObstacles(float dt, const NavMeshBuildSettings& s);
  nav::AgentEntry* FindAgent(const NavMeshAgent* agent);
  /// Puts the agent on the mesh point nearest `position`; false when there is none.
  bool PlaceAgent(nav::AgentEntry& e, const Vec3& position);
  /// Plans the path to the agent's destination, cheaply when it only moved a little; true
  /// when it ran a full search.
  bool PlanPath(nav::AgentEntry& e);
  void StepAgent(nav::AgentEntry& e, float dt, bool meshChanged, const NavMeshBuildSettings& s,
                 NavigationStats& stats);
  /// Steers the desired velocity around non-carving obstacles near the agent.
  void Avoid(const NavMeshAgent& agent, const float* pos, const float* vel, float* dvel);
  /// Mesh point nearest `p` within the box of half size `extents`.
  dtPolyRef Nearest(const Vec3& p, const Vec3& extents, Vec3& out) const;
};

}  // namespace engine
