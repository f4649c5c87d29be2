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

// Corner i of a box has x, y, z offsets from bits 0, 1, 2.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

void AddBox(const Vec3 (&corners)[8], StaticGeometry& g) {
  int base = static_cast<int>(g.verts.size() / 3);
  Vec3 mid;
  for (const Vec3& c : corners) {
    g.verts.insert(g.verts.end(), {c.x, c.y, c.z});
    mid = mid + c * 0.125f;
  }
  auto emit = [&](int a, int b, int c) {
    // Face outwards as the rasteriser reads the winding, or the top would read as a ceiling.
    Vec3 n = Vec3::Cross(corners[b] - corners[a], corners[c] - corners[a]);
    Vec3 centroid = (corners[a] + corners[b] + corners[c]) * (1.0f / 3.0f);
    if (Vec3::Dot(n, centroid - mid) < 0.0f) std::swap(b, c);
    g.tris.insert(g.tris.end(), {base + a, base + b, base + c});
  };
  for (const auto& f : kFaces) {
    emit(f[0], f[1], f[2]);
    emit(f[0], f[2], f[3]);
  }
  ++g.boxes;
}

}  // namespace

void CollectStaticGeometry(World& world, const NavMeshBuildSettings& s, StaticGeometry& g) {
  g = StaticGeometry{};
  std::vector<Collider*> colliders;
  world.FindObjectsOfType<Collider>(colliders);
  for (Collider* c : colliders) {
    if (!c->navigationStatic || c->isTrigger || !c->isActiveAndEnabled()) continue;
    Vec3 corners[8];
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      const Transform& t = *box->transform();
      for (int i = 0; i < 8; ++i) {
        Vec3 local = {(i & 1 ? 0.5f : -0.5f) * box->size.x, (i & 2 ? 0.5f : -0.5f) * box->size.y,
                      (i & 4 ? 0.5f : -0.5f) * box->size.z};
        corners[i] = t.TransformPoint(box->center + local);
      }
    } else {
      // Round shapes block by their bounds; level floors and walls are boxes.
      Bounds b = c->bounds();
      Vec3 lo = b.min(), hi = b.max();
      for (int i = 0; i < 8; ++i) {
        corners[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      }
    }
    AddBox(corners, g);
  }
  if (g.verts.empty()) return;
  int nverts = static_cast<int>(g.verts.size() / 3);
  int ntris = static_cast<int>(g.tris.size() / 3);
  rcCalcBounds(g.verts.data(), nverts, g.bmin, g.bmax);
  // Span tops round up to whole cells above the origin; lifting the origin a hair keeps a
  // top that lies on a cell boundary (a floor at y = 0) from rounding up a whole cell.
  g.bmin[1] += 0.01f * s.cellHeight;
  g.areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
  rcContext quiet(false);
  rcMarkWalkableTriangles(&quiet, s.agentMaxSlope, g.verts.data(), nverts, g.tris.data(), ntris,
                          g.areas.data());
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
  const size_t ntris = g.tris.size() / 3;
  for (size_t i = 0; ok && i < ntris; ++i) {
    const float* v0 = &g.verts[static_cast<size_t>(g.tris[i * 3]) * 3];
    const float* v1 = &g.verts[static_cast<size_t>(g.tris[i * 3 + 1]) * 3];
    const float* v2 = &g.verts[static_cast<size_t>(g.tris[i * 3 + 2]) * 3];
    float lox = std::min({v0[0], v1[0], v2[0]}), hix = std::max({v0[0], v1[0], v2[0]});
    float loz = std::min({v0[2], v1[2], v2[2]}), hiz = std::max({v0[2], v1[2], v2[2]});
    if (hix < tmin[0] || lox > tmax[0] || hiz < tmin[2] || loz > tmax[2]) continue;
    ok = rcRasterizeTriangle(&ctx, v0, v1, v2, g.areas[i], *solid, c.walkableClimb);
  }
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *solid);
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
  if (g.tris.empty()) return false;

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

int NavigationWorld::Impl::FlushCache() {
  if (!tileCache) return 0;
  int calls = 0;
  bool upToDate = false;
  // Each call rebuilds at most a tile; the bound only guards against a cache that never settles.
  while (!upToDate && calls < 4096) {
    tileCache->update(0.0f, navMesh, &upToDate);
    ++calls;
  }
  return calls - 1;
}

}  // namespace engine
