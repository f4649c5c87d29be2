// Keeps the tile cache's cuts in step with the obstacle components.
#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationWorld_local.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

nav::ObstacleShape Measure(const NavMeshObstacle& ob) {
  const Transform& t = *ob.transform();
  Vec3 s = t.lossyScale();
  s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  nav::ObstacleShape shape;
  shape.center = t.TransformPoint(ob.center);
  if (ob.shape == NavMeshObstacleShape::Box) {
    shape.box = true;
    shape.halfExtents = Vec3::Scale(ob.size, s) * 0.5f;
    shape.halfExtents = {std::fabs(shape.halfExtents.x), std::fabs(shape.halfExtents.y),
                         std::fabs(shape.halfExtents.z)};
    shape.yaw = t.eulerAngles().y * mathf::kDeg2Rad;
  } else {
    float r = std::fabs(ob.radius) * std::max(s.x, s.z);
    shape.halfExtents = {r, std::fabs(ob.height) * s.y * 0.5f, r};
  }
  return shape;
}

// Whether the shape drifted far enough from its cut to cut again.
bool Drifted(const nav::ObstacleShape& cut, const nav::ObstacleShape& now, float threshold) {
  if (cut.box != now.box) return true;
  if (Vec3::Distance(cut.center, now.center) > threshold) return true;
  if (Vec3::Distance(cut.halfExtents, now.halfExtents) > threshold) return true;
  if (!now.box) return false;
  float turn = std::fabs(mathf::DeltaAngle(cut.yaw * mathf::kRad2Deg, now.yaw * mathf::kRad2Deg));
  float reach = std::max(now.halfExtents.x, now.halfExtents.z);
  // Turning counts as the arc swept at the longer horizontal half extent: 2 m turned by 5 degrees
  // sweeps about 0.17 m, which exceeds a 0.1 m threshold.
  return turn * mathf::kDeg2Rad * reach > threshold;
}

dtStatus AddCut(dtTileCache& cache, const nav::ObstacleShape& sh, const NavMeshBuildSettings& s,
                dtObstacleRef* ref) {
  // Agents are points on the mesh, so the cut is widened by their radius, and reaches down by
  // a step so that it meets the ground it stands on.
  const float r = s.agentRadius, climb = s.agentMaxClimb;
  if (sh.box) {
    // Lowering the centre by half a climb and growing the half height by the same keeps the top in
    // place. With centre 1, half height 1 and climb 0.4, the box spans -0.4 to 2.
    float c[3] = {sh.center.x, sh.center.y - climb * 0.5f, sh.center.z};
    float h[3] = {sh.halfExtents.x + r, sh.halfExtents.y + climb * 0.5f, sh.halfExtents.z + r};
    return cache.addBoxObstacle(c, h, sh.yaw, ref);
  }
  float foot[3] = {sh.center.x, sh.center.y - sh.halfExtents.y - climb, sh.center.z};
  return cache.addObstacle(foot, sh.halfExtents.x + r, sh.halfExtents.y * 2.0f + climb, ref);
}

}  // namespace

// Returns true once any cut was requested or removed, even if the cache refused the request.
bool NavigationWorld::Impl::SyncObstacles(float dt, const NavMeshBuildSettings& s) {
  bool changed = false;
  // The cache takes a bounded number of requests between updates; flush and retry when full.
  auto request = [&](auto&& fn) {
    dtStatus st = fn();
    if (dtStatusFailed(st) && dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      FlushCache();
      st = fn();
    }
    changed = true;
    return st;
  };
  // The index advances only past kept entries, because erasing moves the next one into the current
  // slot.
  for (size_t i = 0; i < obstacles.size();) {
    nav::ObstacleEntry& o = obstacles[i];
    if (!o.obstacle) {
      if (o.ref && tileCache) request([&] { return tileCache->removeObstacle(o.ref); });
      obstacles.erase(obstacles.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    NavMeshObstacle& ob = *o.obstacle;
    nav::ObstacleShape now = Measure(ob);
    // An all-ones version marks an entry not measured before; it has no earlier centre to derive a
    // velocity from.
    bool first = o.seenVersion == ~uint64_t{0};
    o.velocity = first || dt <= 0.0f ? Vec3{} : (now.center - o.shape.center) * (1.0f / dt);
    o.shape = now;
    o.seenVersion = ob.transform()->worldVersion();
    if (first) {
      o.anchor = now.center;
    } else if (Vec3::Distance(now.center, o.anchor) > ob.carvingMoveThreshold) {
      o.anchor = now.center;
      o.restTime = 0.0f;
    } else {
      o.restTime += dt;
    }
    bool want = tileCache && ob.carving && !ob.destroying() &&
                (!ob.carveOnlyStationary || o.restTime >= ob.carvingTimeToStationary);
    // Drift is measured from the shape last cut. Clearing the reference lets the block below cut
    // the new shape in the same pass.
    if (o.ref && (!want || Drifted(o.carvedShape, now, ob.carvingMoveThreshold))) {
      dtObstacleRef old = o.ref;
      request([&] { return tileCache->removeObstacle(old); });
      o.ref = 0;
    }
    if (want && !o.ref) {
      dtObstacleRef ref = 0;
      // The reference and shape are stored only on success, so a failed cut is tried again on the
      // next call.
      if (dtStatusSucceed(request([&] { return AddCut(*tileCache, now, s, &ref); }))) {
        o.ref = ref;
        o.carvedShape = now;
      }
    }
    ob.carved_ = o.ref != 0;
    ++i;
  }
  return changed;
}

}  // namespace engine
