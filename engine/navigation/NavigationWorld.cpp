/*
 * Keeps a scene's agents and obstacles attached to a Detour navigation mesh and answers point and
 * path queries on it. Entries join through AddAgent and AddObstacle whether or not a mesh exists;
 * Build cuts the obstacles first and places the agents second, so that no agent is put on ground
 * about to be carved away. Tick keeps the same order: sync obstacles, flush the tile cache if
 * anything changed, then step the agents. The shared state lives in Impl, where a null navMesh
 * means nothing is built.
 */
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/DetourBlockPool.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld_local.h"
#include "engine/scene/Transform.h"

namespace engine {

using nav::FromDt;
using nav::ToDt;

NavigationWorld::Impl::Impl() {
  nav::UseDetourBlockPool();  // before the first Detour object
  filter.setIncludeFlags(nav::kWalkableFlag);
  filter.setExcludeFlags(0);
  avoidance = dtAllocObstacleAvoidanceQuery();
  // Room for 16 circles and 64 segments per query; Detour ignores obstacles added beyond that.
  avoidance->init(16, 64);
  // Medium quality: enough samples to slip past a few bodies without jitter.
  avoidanceParams.velBias = 0.4f;
  avoidanceParams.weightDesVel = 2.0f;
  avoidanceParams.weightCurVel = 0.75f;
  avoidanceParams.weightSide = 0.75f;
  avoidanceParams.weightToi = 2.5f;
  avoidanceParams.horizTime = 2.5f;
  avoidanceParams.gridSize = 33;
  // With adaptive sampling, 7 directions on 2 rings plus the centre give 15 candidate velocities a
  // pass, so 5 passes test at most 75.
  avoidanceParams.adaptiveDivs = 7;
  avoidanceParams.adaptiveRings = 2;
  avoidanceParams.adaptiveDepth = 5;
}

NavigationWorld::Impl::~Impl() {
  FreeMesh();
  dtFreeObstacleAvoidanceQuery(avoidance);
}

// Detour's free functions accept null, and the pointers are nulled here, so this may run before a
// first build or again from the destructor after Clear().
void NavigationWorld::Impl::FreeMesh() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(navMesh);
  dtFreeTileCache(tileCache);
  query = nullptr;
  navMesh = nullptr;
  tileCache = nullptr;
  // A ref is valid only in the tile cache that issued it; a kept one could name the wrong cut in
  // the next cache.
  for (auto& o : obstacles) o.ref = 0;
}

// Treats `extents` as half sizes. Returns 0 and leaves `out` untouched when there is no mesh or no
// polygon in the box; the search can succeed with a zero ref, hence both checks.
dtPolyRef NavigationWorld::Impl::Nearest(const Vec3& p, const Vec3& extents, Vec3& out) const {
  if (!query) return 0;
  float c[3], h[3], pt[3];
  ToDt(p, c);
  ToDt(extents, h);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query->findNearestPoly(c, h, &filter, &ref, pt)) || !ref) return 0;
  out = FromDt(pt);
  return ref;
}

nav::AgentEntry* NavigationWorld::Impl::FindAgent(const NavMeshAgent* agent) {
  for (auto& e : agents) {
    if (e->agent == agent) return e.get();
  }
  return nullptr;
}

// Builds no mesh. The scan picks up components that were enabled before this server existed; one
// that is already listed is skipped by AddAgent or AddObstacle.
NavigationWorld::NavigationWorld(World& world, const NavMeshBuildSettings& settings)
    : world_(world), settings_(settings), impl_(std::make_unique<Impl>()) {
  world.AddSystem(Phase::Simulation, this);
  world.AddObserver(this);
  world.SetService<NavigationWorld>(this);
  std::vector<NavMeshAgent*> agents;
  world.FindObjectsOfType<NavMeshAgent>(agents);
  for (NavMeshAgent* a : agents) {
    if (a->isActiveAndEnabled()) AddAgent(a);
  }
  std::vector<NavMeshObstacle*> obstacles;
  world.FindObjectsOfType<NavMeshObstacle>(obstacles);
  for (NavMeshObstacle* o : obstacles) {
    if (o->isActiveAndEnabled()) AddObstacle(o);
  }
}

NavigationWorld::~NavigationWorld() {
  for (auto& e : impl_->agents) e->agent->onMesh_ = false;
  for (auto& o : impl_->obstacles) {
    if (o.obstacle) o.obstacle->carved_ = false;
  }
  world_.RemoveSystem(this);
  world_.RemoveObserver(this);
  // Another server may have taken over the service since; its registration must survive.
  if (world_.GetService<NavigationWorld>() == this) world_.SetService<NavigationWorld>(nullptr);
}

bool NavigationWorld::Build(World& world) {
  nav::StaticGeometry geometry;
  nav::CollectStaticGeometry(world, settings_, geometry);
  stats_ = NavigationStats{};
  stats_.staticBoxes = static_cast<int>(geometry.boxes.size());
  bool ok = impl_->BuildMesh(settings_, geometry, stats_);
  // Cut the obstacles that are already switched on, then put the agents on the new mesh.
  for (auto& o : impl_->obstacles) {
    // Back to the value a new entry starts with, so the version seen against the old mesh is
    // forgotten.
    o.seenVersion = ~uint64_t{0};
    if (o.obstacle) o.obstacle->carved_ = false;
  }
  impl_->SyncObstacles(0.0f, settings_);
  impl_->FlushCache();
  for (auto& e : impl_->agents) {
    NavMeshAgent* a = e->agent;
    a->onMesh_ = false;
    a->velocity_ = Vec3{};
    // The transform sits baseOffset above the mesh: at y 1.5 with offset 1 the search starts from
    // 0.5, and PlaceAgent adds the offset back. An active path is kept but marked for replanning.
    if (ok) impl_->PlaceAgent(*e, a->transform()->position() - Vec3{0, a->baseOffset, 0});
  }
  return ok;
}

void NavigationWorld::Clear() {
  impl_->FreeMesh();
  for (auto& o : impl_->obstacles) {
    if (o.obstacle) o.obstacle->carved_ = false;
  }
  // Entries without an obstacle were only waiting for their cut to be removed, and the cuts went
  // with the mesh.
  std::erase_if(impl_->obstacles, [](const nav::ObstacleEntry& o) { return !o.obstacle; });
  for (auto& e : impl_->agents) {
    e->agent->onMesh_ = false;
    e->agent->hasPath_ = false;
    e->agent->velocity_ = Vec3{};
  }
  stats_ = NavigationStats{};
}

bool NavigationWorld::built() const { return impl_->navMesh != nullptr; }

bool NavigationWorld::SamplePosition(const Vec3& position, float maxDistance, Vec3& hit) const {
  Vec3 out;
  if (!impl_->Nearest(position, Vec3{maxDistance, maxDistance, maxDistance}, out)) return false;
  // The search box reaches further at its corners than along its axes: with maxDistance 1, a point
  // offset by (0.9, 0, 0.9) is in the box but 1.27 away, so it is refused.
  if (Vec3::Distance(out, position) > maxDistance) return false;
  hit = out;
  return true;
}

bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to,
                                    std::vector<Vec3>& corners) const {
  corners.clear();
  Impl& m = *impl_;
  const Vec3 reach{settings_.agentRadius * 4.0f, settings_.agentHeight,
                   settings_.agentRadius * 4.0f};
  Vec3 start, end;
  dtPolyRef startRef = m.Nearest(from, reach, start);
  // The goal may lie further off the mesh than the start: an agent radius of 0.5 gives a sideways
  // reach of 2 at the start and 8 at the end.
  dtPolyRef endRef = m.Nearest(to, reach * 4.0f, end);
  if (!startRef || !endRef) return false;
  float s[3], e[3];
  ToDt(start, s);
  ToDt(end, e);
  int npath = 0;
  // m.path is scratch shared through Impl, so calls must not overlap even though this method is
  // const.
  m.query->findPath(startRef, endRef, s, e, &m.filter, m.path, &npath, nav::kMaxPath);
  if (npath == 0) return false;
  // When the goal cannot be reached, the path ends at another polygon; the end point is pulled
  // onto it so the corners stay on reachable ground.
  if (m.path[npath - 1] != endRef) m.query->closestPointOnPoly(m.path[npath - 1], e, e, nullptr);
  std::vector<float> verts(static_cast<size_t>(nav::kMaxPath) * 3);
  int n = 0;
  m.query->findStraightPath(s, e, m.path, npath, verts.data(), nullptr, nullptr, &n, nav::kMaxPath);
  for (int i = 0; i < n; ++i) corners.push_back(FromDt(&verts[static_cast<size_t>(i) * 3]));
  return n > 0;
}

void NavigationWorld::AddAgent(NavMeshAgent* agent) {
  if (impl_->FindAgent(agent)) return;
  auto e = std::make_unique<nav::AgentEntry>();
  e->agent = agent;
  // Allocates the polygon buffer that PlaceAgent's corridor reset writes into, so it has to come
  // first.
  e->corridor.init(nav::kMaxPath);
  agent->onMesh_ = false;
  agent->hasPath_ = false;
  if (built())
    impl_->PlaceAgent(*e, agent->transform()->position() - Vec3{0, agent->baseOffset, 0});
  impl_->agents.push_back(std::move(e));
}

bool NavigationWorld::Impl::PlaceAgent(nav::AgentEntry& e, const Vec3& position) {
  // Reaches a little way off the mesh: an agent placed beside a wall or inside a cut is put
  // back onto the nearest open ground.
  Vec3 out;
  dtPolyRef ref = Nearest(position, Vec3{2.0f, 2.0f, 2.0f}, out);
  NavMeshAgent& a = *e.agent;
  a.onMesh_ = ref != 0;
  if (!ref) return false;
  float p[3];
  ToDt(out, p);
  e.corridor.reset(ref, p);
  e.corridorFresh = true;
  a.steeringTarget_ = out;
  Transform* t = a.transform();
  t->SetPosition(out + Vec3{0, a.baseOffset, 0});
  // Read after SetPosition, so that a later difference means something else moved the transform.
  e.writtenVersion = t->worldVersion();
  // The reset corridor holds a single polygon, so the route to the destination has to be searched
  // again.
  if (a.hasPath_) a.replan_ = true;
  return true;
}

void NavigationWorld::RemoveAgent(NavMeshAgent* agent) {
  agent->onMesh_ = false;
  std::erase_if(impl_->agents, [agent](const auto& e) { return e->agent == agent; });
}

void NavigationWorld::AddObstacle(NavMeshObstacle* obstacle) {
  for (auto& o : impl_->obstacles) {
    if (o.obstacle == obstacle) return;
  }
  nav::ObstacleEntry o;
  o.obstacle = obstacle;
  // Counts as at rest when switched on, so a stationary-only obstacle cuts at once.
  o.restTime = obstacle->carvingTimeToStationary;
  impl_->obstacles.push_back(o);
}

void NavigationWorld::RemoveObstacle(NavMeshObstacle* obstacle) {
  // The cut goes at the next tick; the entry stays until then.
  for (auto& o : impl_->obstacles) {
    // The pointer is dropped at once because the component may be going away, while the entry
    // still holds the ref of the cut. Switching the obstacle on again before the next tick adds a
    // second entry, since null no longer matches.
    if (o.obstacle == obstacle) o.obstacle = nullptr;
  }
  obstacle->carved_ = false;
}

bool NavigationWorld::Warp(NavMeshAgent* agent, const Vec3& position) {
  nav::AgentEntry* e = impl_->FindAgent(agent);
  if (!e || !built()) return false;
  // Cleared before PlaceAgent, which would otherwise ask for a replan. The path is therefore lost
  // even when no mesh is found near `position` and the result is false.
  agent->hasPath_ = false;
  agent->replan_ = false;
  agent->remainingDistance_ = 0.0f;
  agent->velocity_ = Vec3{};
  return impl_->PlaceAgent(*e, position);
}

void NavigationWorld::ResetPath(NavMeshAgent* agent) {
  nav::AgentEntry* e = impl_->FindAgent(agent);
  agent->hasPath_ = false;
  agent->replan_ = false;
  agent->remainingDistance_ = 0.0f;
  agent->velocity_ = Vec3{};
  // Shrinks the corridor to the polygon under the agent, which keeps its place on the mesh but has
  // no route left.
  if (e && agent->onMesh_) e->corridor.reset(e->corridor.getFirstPoly(), e->corridor.getPos());
}

void NavigationWorld::OnComponentDeactivated(Component* c) {
  if (auto* a = dynamic_cast<NavMeshAgent*>(c)) RemoveAgent(a);
  if (auto* o = dynamic_cast<NavMeshObstacle*>(c)) RemoveObstacle(o);
}

void NavigationWorld::OnComponentDestroyed(Component* c) { OnComponentDeactivated(c); }

void NavigationWorld::Tick(World&, float dt) {
  Impl& m = *impl_;
  stats_.agentsMoved = 0;
  // Cleared before the sync and read after the flush, because tiles processed during Build raise
  // the same counter.
  m.meshProcess.built = 0;
  bool changed = m.SyncObstacles(dt, settings_);
  if (changed) m.FlushCache();
  stats_.tilesRebuilt = m.meshProcess.built;
  if (!m.navMesh) return;
  for (size_t i = 0; i < m.agents.size(); ++i) {
    nav::AgentEntry& e = *m.agents[i];
    if (!e.agent->isActiveAndEnabled()) continue;
    m.StepAgent(e, dt, changed, settings_, stats_);
  }
}

}  // namespace engine
