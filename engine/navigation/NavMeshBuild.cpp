// Voxelises the navigation-static colliders tile by tile into the tile cache, then builds
// the walkable mesh from it.
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavigationWorld_local.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace nav {

namespace {

SolidBox MakeBox(const Vec3& center, const Vec3 (&axis)[3], const Vec3& half, float maxSlope) {
  SolidBox b;
  b.center = center;
  Vec3 reach;
  int up = 0;
  for (int i = 0; i < 3; ++i) {
    b.axis[i] = axis[i];
    b.half[i] = std::fabs(half[i]);
    reach =
        reach + Vec3{std::fabs(axis[i].x), std::fabs(axis[i].y), std::fabs(axis[i].z)} * b.half[i];
    if (std::fabs(axis[i].y) > std::fabs(axis[up].y)) up = i;
  }
  b.lo = center - reach;
  b.hi = center + reach;
  float slope = std::acos(mathf::Clamp(std::fabs(axis[up].y), 0.0f, 1.0f)) * mathf::kRad2Deg;
  b.topArea = slope < maxSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
  return b;
}

}  // namespace

void CollectStaticGeometry(World& world, const NavMeshBuildSettings& s, StaticGeometry& g) {
  g = StaticGeometry{};
  std::vector<Collider*> colliders;
  world.FindObjectsOfType<Collider>(colliders);
  for (Collider* c : colliders) {
    // The look-up already skips what is being destroyed (a level being replaced).
    if (!c->navigationStatic || c->isTrigger || !c->isActiveAndEnabled()) continue;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      const Transform& t = *box->transform();
      Quat q = t.rotation();
      Vec3 axis[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
      Vec3 half = Vec3::Scale(box->size, t.lossyScale()) * 0.5f;
      g.boxes.push_back(MakeBox(t.TransformPoint(box->center), axis, half, s.agentMaxSlope));
    } else {
      // Round shapes block by their bounds; level floors and walls are boxes.
      Bounds b = c->bounds();
      Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
      g.boxes.push_back(MakeBox(b.center, axis, b.extents, s.agentMaxSlope));
    }
  }
  if (g.boxes.empty()) return;
  Vec3 lo = g.boxes[0].lo, hi = g.boxes[0].hi;
  for (const SolidBox& b : g.boxes) {
    lo = Vec3::Min(lo, b.lo);
    hi = Vec3::Max(hi, b.hi);
  }
  // Span tops round up to whole cells above the origin; lifting the origin a hair keeps a
  // top that lies on a cell boundary (a floor at y = 0) from rounding up a whole cell.
  g.bmin[0] = lo.x;
  g.bmin[1] = lo.y + 0.01f * s.cellHeight;
  g.bmin[2] = lo.z;
  g.bmax[0] = hi.x;
  g.bmax[1] = hi.y;
  g.bmax[2] = hi.z;
}

}  // namespace nav

namespace {

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

struct TileBuildConfig {
  float cs, ch;
  int tileSize, border;
  int walkableHeight, walkableClimb, walkableRadius;
};

// Fills the columns a box covers with one solid span each, from where a vertical line
// through the column's centre enters the box to where it leaves. Voxelising the solid rather
// than the faces leaves no hollow inside a crate for the mesh to find.
bool FillBox(rcContext& ctx, rcHeightfield& hf, const nav::SolidBox& b, const TileBuildConfig& c) {
  const float* o = hf.bmin;
  int x0 = std::max(0, static_cast<int>(std::floor((b.lo.x - o[0]) / c.cs)));
  int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.hi.x - o[0]) / c.cs)));
  int z0 = std::max(0, static_cast<int>(std::floor((b.lo.z - o[2]) / c.cs)));
  int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.hi.z - o[2]) / c.cs)));
  const float halfCell = 0.5f * c.cs;
  auto addSpan = [&](int ix, int iz, float lo, float hi) {
    if (hi < o[1]) return true;
    int smin = std::max(0, static_cast<int>(std::floor((lo - o[1]) / c.ch)));
    int smax = static_cast<int>(std::ceil((hi - o[1]) / c.ch));
    smin = std::min(smin, RC_SPAN_MAX_HEIGHT - 1);
    smax = std::clamp(smax, smin + 1, RC_SPAN_MAX_HEIGHT);
    return rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(smax), b.topArea, c.walkableClimb);
  };
  // Upright boxes (floors, walls, crates) span the same heights in every column, and an
  // unturned one covers exactly the columns of its bounds.
  if (std::fabs(b.axis[1].y) > 0.9999f) {
    const float lo = b.center.y - b.half[1], hi = b.center.y + b.half[1];
    const bool turned = std::fabs(b.axis[0].x) < 0.9999f;
    const float h0 = b.half[0] + halfCell * (std::fabs(b.axis[0].x) + std::fabs(b.axis[0].z));
    const float h2 = b.half[2] + halfCell * (std::fabs(b.axis[2].x) + std::fabs(b.axis[2].z));
    for (int iz = z0; iz <= z1; ++iz) {
      float dz = o[2] + (static_cast<float>(iz) + 0.5f) * c.cs - b.center.z;
      for (int ix = x0; ix <= x1; ++ix) {
        if (turned) {
          float dx = o[0] + (static_cast<float>(ix) + 0.5f) * c.cs - b.center.x;
          if (std::fabs(dx * b.axis[0].x + dz * b.axis[0].z) > h0) continue;
          if (std::fabs(dx * b.axis[2].x + dz * b.axis[2].z) > h2) continue;
        }
        if (!addSpan(ix, iz, lo, hi)) return false;
      }
    }
    return true;
  }
  for (int iz = z0; iz <= z1; ++iz) {
    for (int ix = x0; ix <= x1; ++ix) {
      float dx = o[0] + (static_cast<float>(ix) + 0.5f) * c.cs - b.center.x;
      float dz = o[2] + (static_cast<float>(iz) + 0.5f) * c.cs - b.center.z;
      float lo = -1e30f, hi = 1e30f;
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k) {
        const Vec3& u = b.axis[k];
        // Widened by half a cell across, so a thin wall still fills the cells it touches.
        float h = b.half[k] + halfCell * (std::fabs(u.x) + std::fabs(u.z));
        float along = dx * u.x + dz * u.z;
        if (std::fabs(u.y) < 1e-6f) {
          inside = std::fabs(along) <= h;
          continue;
        }
        float y0 = (-h - along) / u.y, y1 = (h - along) / u.y;
        if (y0 > y1) std::swap(y0, y1);
        lo = std::max(lo, y0);
        hi = std::min(hi, y1);
        inside = lo <= hi;
      }
      if (inside && !addSpan(ix, iz, b.center.y + lo, b.center.y + hi)) return false;
    }
  }
  return true;
}

// Voxelises one tile (with a border, so erosion near its edges sees the neighbours) and hands
// its walkable layers to the cache.
bool RasteriseTile(rcContext& ctx, dtTileCache& cache, dtTileCacheCompressor& codec,
                   const nav::StaticGeometry& g, const TileBuildConfig& c, int tx, int ty) {
  const int size = c.tileSize + 2 * c.border;
  float tmin[3] = {g.bmin[0] + static_cast<float>(tx * c.tileSize - c.border) * c.cs, g.bmin[1],
                   g.bmin[2] + static_cast<float>(ty * c.tileSize - c.border) * c.cs};
  float tmax[3] = {tmin[0] + static_cast<float>(size) * c.cs, g.bmax[1],
                   tmin[2] + static_cast<float>(size) * c.cs};

  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
  bool ok = solid && chf && layers &&
            rcCreateHeightfield(&ctx, *solid, size, size, tmin, tmax, c.cs, c.ch);
  for (size_t i = 0; ok && i < g.boxes.size(); ++i) ok = FillBox(ctx, *solid, g.boxes[i], c);
  if (ok) {
    // No ledge filter: a box top's rim loses its neighbours below anyway (they are further
    // down than a step), so erosion already keeps agents off the edge, and that pass was a
    // seventh of the build.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *solid);
    ok = rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *solid, *chf) &&
         rcErodeWalkableArea(&ctx, c.walkableRadius, *chf) &&
         rcBuildHeightfieldLayers(&ctx, *chf, c.border, c.walkableHeight, *layers);
  }
  for (int i = 0; ok && i < std::min(layers->nlayers, nav::kLayersPerTile); ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    std::copy(layer.bmin, layer.bmin + 3, header.bmin);
    std::copy(layer.bmax, layer.bmax + 3, header.bmax);
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int dataSize = 0;
    ok = dtStatusSucceed(dtBuildTileCacheLayer(&codec, &header, layer.heights, layer.areas,
                                               layer.cons, &data, &dataSize));
    if (ok) {
      ok = dtStatusSucceed(cache.addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr));
      if (!ok) dtFree(data);
    }
  }
  rcFreeHeightfieldLayerSet(layers);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
  return ok;
}

}  // namespace

bool NavigationWorld::Impl::BuildMesh(const NavMeshBuildSettings& s, const nav::StaticGeometry& g,
                                      NavigationStats& stats) {
  FreeMesh();
  if (g.boxes.empty()) return false;

  TileBuildConfig c;
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.tileSize = std::clamp(s.tileSize, 16, 255);
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.border = c.walkableRadius + 3;
  int gw = 0, gh = 0;
  rcCalcGridSize(g.bmin, g.bmax, c.cs, &gw, &gh);
  const int tw = (gw + c.tileSize - 1) / c.tileSize;
  const int th = (gh + c.tileSize - 1) / c.tileSize;

  dtTileCacheParams tcp{};
  std::copy(g.bmin, g.bmin + 3, tcp.orig);
  tcp.cs = c.cs;
  tcp.ch = c.ch;
  tcp.width = c.tileSize;
  tcp.height = c.tileSize;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentMaxClimb;
  tcp.maxSimplificationError = 1.3f;
  tcp.maxTiles = tw * th * nav::kLayersPerTile;
  tcp.maxObstacles = std::max(1, s.maxObstacles);
  tileCache = dtAllocTileCache();
  if (!tileCache || dtStatusFailed(tileCache->init(&tcp, &arena, &codec, &meshProcess))) {
    FreeMesh();
    return false;
  }

  dtNavMeshParams np{};
  std::copy(g.bmin, g.bmin + 3, np.orig);
  np.tileWidth = static_cast<float>(c.tileSize) * c.cs;
  np.tileHeight = np.tileWidth;
  int tileBits = std::min(Log2(NextPow2(tw * th * nav::kLayersPerTile)), 14);
  np.maxTiles = 1 << tileBits;
  np.maxPolys = 1 << (22 - tileBits);
  navMesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  if (!navMesh || !query || dtStatusFailed(navMesh->init(&np)) ||
      dtStatusFailed(query->init(navMesh, nav::kMaxQueryNodes))) {
    FreeMesh();
    return false;
  }

  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      if (!RasteriseTile(ctx, *tileCache, codec, g, c, tx, ty)) {
        FreeMesh();
        return false;
      }
    }
  }
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) tileCache->buildNavMeshTilesAt(tx, ty, navMesh);
  }

  stats.tiles = 0;
  stats.polygons = 0;
  const dtNavMesh& mesh = *navMesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    ++stats.tiles;
    stats.polygons += tile->header->polyCount;
  }
  if (stats.polygons == 0) {
    FreeMesh();
    return false;
  }
  return true;
}

void NavigationWorld::Impl::FlushCache() {
  if (!tileCache) return;
  bool upToDate = false;
  // The bound only guards against a cache that never settles.
  for (int calls = 0; !upToDate && calls < 4096; ++calls) {
    tileCache->update(0.0f, navMesh, &upToDate);
  }
}

}  // namespace engine
