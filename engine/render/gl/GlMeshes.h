#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

/// One vertex of a unit mesh: position, outward normal, and for the sphere which half it is
/// in (+1 upper, -1 lower), so the vertex shader can pull the halves apart into a capsule.
struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float end;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// The unit meshes: a box of edge 1, a sphere of radius 1 split at its equator, a cylinder of
/// radius 1 and height 1, all centred on the origin; and a ground quad from -1 to 1 in x and z.
/// Every triangle is wound so that (b - a) x (c - a) points out of the surface.
MeshData BuildMesh(DrawMesh mesh);
MeshData BuildGroundQuad();
/// The sphere with a quarter of the triangles, for outlines: their rims are a few pixels wide,
/// and a software rasteriser pays for every triangle.
MeshData BuildCoarseSphere();

}  // namespace engine
