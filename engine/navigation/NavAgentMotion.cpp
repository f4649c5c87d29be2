// One agent's tick: follow outside moves, plan, steer, move along the surface, turn.
#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld_local.h"
#include "engine/scene/Transform.h"

namespace engine {

using nav::FromDt;
using nav::ToDt;

namespace {

inline Vec3 Flat(const Vec3& v) { return {v.x, 0.0f, v.z}; }

// A destination that drifts less than this from the last full search is followed by
// stretching the corridor; beyond it the path is searched again. [Units: m]
constexpr float kRetargetRange = 2.0f;
// Partial replanning of the corridor around the agent, at most this often. [Units: s]
constexpr float kTopologyInterval = 0.5f;
// How far ahead corners are cut short when the way is clear, in agent radii.
constexpr float kVisibilityRange = 30.0f;

}  // namespace

bool NavigationWorld::Impl::PlanPath(nav::AgentEntry& e) {
  NavMeshAgent& a = *e.agent;
  a.replan_ = false;
  Vec3 end;
  dtPolyRef endRef = Nearest(a.destination_, Vec3{2.0f, 4.0f, 2.0f}, end);
  // A destination deep inside an obstacle or off the mesh: look wider for the nearest ground.
  if (!endRef) endRef = Nearest(a.destination_, Vec3{16.0f, 8.0f, 16.0f}, end);
  if (!endRef) {
    a.hasPath_ = false;
    a.remainingDistance_ = 0.0f;
    return false;
  }
  float target[3];
  ToDt(end, target);
  if (a.hasPath_ && !e.corridorFresh &&
      Vec3::Distance(a.destination_, e.plannedDestination) < kRetargetRange &&
      e.corridor.moveTargetPosition(target, query, &filter)) {
    Vec3 reached = FromDt(e.corridor.getTarget());
    if (Vec3::Distance(Flat(reached), Flat(end)) < 0.01f) {
      a.pathEnd_ = reached;
      return false;
    }
  }
  int npath = 0;
  const float* from = e.corridor.getPos();
  dtStatus st = query->findPath(e.corridor.getFirstPoly(), endRef, from, target, &filter, path,
                                &npath, nav::kMaxPath);
  if (dtStatusFailed(st) || npath == 0) {
    a.hasPath_ = false;
    a.remainingDistance_ = 0.0f;
    return true;
  }
  bool partial = path[npath - 1] != endRef;
  if (partial) query->closestPointOnPoly(path[npath - 1], target, target, nullptr);
  e.corridor.setCorridor(target, path, npath);
  e.corridorFresh = false;
  e.plannedDestination = a.destination_;
  e.topologyTimer = 0.0f;
  a.hasPath_ = true;
  a.pathPartial_ = partial;
  a.pathEnd_ = FromDt(target);
  return true;
}

void NavigationWorld::Impl::Avoid(const NavMeshAgent& a, const float* pos, const float* vel,
                                  float* dvel) {
  avoidance->reset();
  const Vec3 p = FromDt(pos);
  const float range = a.radius + a.speed * avoidanceParams.horizTime;
  int count = 0;
  for (const nav::ObstacleEntry& o : obstacles) {
    if (!o.obstacle || o.ref) continue;  // gone, or already cut out of the mesh
    const nav::ObstacleShape& sh = o.shape;
    if (std::fabs(sh.center.y - p.y) > sh.halfExtents.y + a.radius * 4.0f) continue;
    Vec3 d = Flat(sh.center - p);
    float reach = sh.box ? std::hypot(sh.halfExtents.x, sh.halfExtents.z) : sh.halfExtents.x;
    if (d.Length() - reach > range) continue;
    if (!sh.box) {
      float c[3] = {sh.center.x, p.y, sh.center.z}, v[3];
      ToDt(o.velocity, v);
      avoidance->addCircle(c, sh.halfExtents.x, v, v);
    } else {
      // The footprint as four walls, each facing outwards.
      float cs = std::cos(sh.yaw), sn = std::sin(sh.yaw);
      Vec3 ax{cs * sh.halfExtents.x, 0, -sn * sh.halfExtents.x};
      Vec3 az{sn * sh.halfExtents.z, 0, cs * sh.halfExtents.z};
      Vec3 mid = Flat(sh.center) + Vec3{0, p.y, 0};
      Vec3 corner[4] = {mid - ax - az, mid + ax - az, mid + ax + az, mid - ax + az};
      for (int k = 0; k < 4; ++k) {
        Vec3 s0 = corner[k], s1 = corner[(k + 1) % 4];
        Vec3 dir = s1 - s0, outward = (s0 + s1) * 0.5f - mid;
        if (-dir.z * outward.x + dir.x * outward.z < 0.0f) std::swap(s0, s1);
        float a0[3], a1[3];
        ToDt(s0, a0);
        ToDt(s1, a1);
        avoidance->addSegment(a0, a1);
      }
    }
    ++count;
  }
  if (count == 0) return;
  float nvel[3];
  avoidance->sampleVelocityAdaptive(pos, a.radius, a.speed, vel, dvel, nvel, &avoidanceParams,
                                    nullptr);
  dvel[0] = nvel[0];
  dvel[2] = nvel[2];
}

void NavigationWorld::Impl::StepAgent(nav::AgentEntry& e, float dt, bool meshChanged,
                                      const NavMeshBuildSettings&, NavigationStats& stats) {
  NavMeshAgent& a = *e.agent;
  Transform* t = a.transform();
  const Vec3 offset{0, a.baseOffset, 0};
  if (!a.onMesh_) {
    if (!PlaceAgent(e, t->position() - offset)) return;
  } else if (t->worldVersion() != e.writtenVersion) {
    // Moved from outside: slide there over the surface, or jump when it went far.
    Vec3 wanted = t->position() - offset;
    float p[3];
    ToDt(wanted, p);
    if (Vec3::Distance(wanted, FromDt(e.corridor.getPos())) > 2.0f ||
        !e.corridor.movePosition(p, query, &filter)) {
      if (!PlaceAgent(e, wanted)) return;
    }
    e.writtenVersion = ~uint64_t{0};  // the transform is written below
  }
  if (meshChanged) {
    if (!query->isValidPolyRef(e.corridor.getFirstPoly(), &filter)) {
      if (!PlaceAgent(e, FromDt(e.corridor.getPos()))) return;
    }
    // A cut or an opening may change the best way; search again.
    if (a.hasPath_) {
      a.replan_ = true;
      e.corridorFresh = true;
    }
  }
  if (a.replan_ && PlanPath(e)) ++stats.fullReplans;

  const Vec3 pos = FromDt(e.corridor.getPos());
  Vec3 vel;
  if (a.hasPath_ && !a.isStopped) {
    int n = e.corridor.findCorners(cornerVerts, cornerFlags, cornerPolys, nav::kMaxCorners, query,
                                   &filter);
    if (n > 1) {
      e.corridor.optimizePathVisibility(&cornerVerts[3], kVisibilityRange * a.radius, query,
                                        &filter);
    }
    e.topologyTimer += dt;
    if (e.topologyTimer >= kTopologyInterval) {
      e.topologyTimer = 0.0f;
      e.corridor.optimizePathTopology(query, &filter);
    }
    // The way on from the first corner; the distance to it is added before and after moving.
    Vec3 first = n > 0 ? FromDt(cornerVerts) : pos;
    float tail = 0.0f;
    for (int i = 1; i < n; ++i) {
      tail += Vec3::Distance(Flat(FromDt(&cornerVerts[(i - 1) * 3])),
                             Flat(FromDt(&cornerVerts[i * 3])));
    }
    const bool endInView = n > 0 && (cornerFlags[n - 1] & DT_STRAIGHTPATH_END);
    if (!endInView) {
      Vec3 last = n > 0 ? FromDt(&cornerVerts[(n - 1) * 3]) : pos;
      tail += Vec3::Distance(Flat(last), Flat(FromDt(e.corridor.getTarget())));
    }
    const float remaining = Vec3::Distance(Flat(pos), Flat(first)) + tail;
    a.steeringTarget_ = first;

    const float stopAt = std::max(0.0f, a.stoppingDistance);
    Vec3 desired;
    if (n > 0 && !(endInView && remaining <= stopAt + 1e-3f)) {
      Vec3 to = Flat(FromDt(cornerVerts) - pos);
      float d = to.Length();
      float want = std::max(0.0f, a.speed);
      // Brake so that the velocity reaches zero where the agent should stop.
      if (endInView) {
        want =
            std::min(want, std::sqrt(2.0f * a.acceleration * std::max(0.0f, remaining - stopAt)));
      }
      if (d > 1e-5f) desired = to * (want / d);
    }
    float p[3], v[3], dv[3];
    ToDt(pos, p);
    ToDt(Flat(a.velocity_), v);
    ToDt(desired, dv);
    Avoid(a, p, v, dv);
    vel =
        Vec3::MoveTowards(Flat(a.velocity_), Flat(FromDt(dv)), std::max(0.0f, a.acceleration) * dt);
    Vec3 step = vel * dt;
    if (endInView && n == 1) {
      float room = std::max(0.0f, remaining - stopAt);
      float len = step.Length();
      if (len > room && len > 0.0f) step = step * (room / len);
    }
    float np[3];
    ToDt(pos + step, np);
    e.corridor.movePosition(np, query, &filter);
    a.remainingDistance_ = Vec3::Distance(Flat(FromDt(e.corridor.getPos())), Flat(first)) + tail;
  }

  Vec3 now = FromDt(e.corridor.getPos());
  float h = now.y;
  if (dtStatusSucceed(query->getPolyHeight(e.corridor.getFirstPoly(), e.corridor.getPos(), &h))) {
    now.y = h;
  }
  a.velocity_ = dt > 0.0f ? (now - pos) * (1.0f / dt) : Vec3{};
  if (a.isStopped || !a.hasPath_) a.velocity_ = Vec3{};

  Quat rot = t->rotation();
  Vec3 heading = Flat(a.velocity_);
  if (heading.Length() > 1e-3f && a.angularSpeed > 0.0f) {
    rot = Quat::RotateTowards(rot, Quat::LookRotation(heading), a.angularSpeed * dt);
  }
  if (e.writtenVersion != t->worldVersion() || now != pos || !(rot == t->rotation())) {
    t->SetPositionAndRotation(now + offset, rot);
  }
  e.writtenVersion = t->worldVersion();
  ++stats.agentsMoved;
}

}  // namespace engine
