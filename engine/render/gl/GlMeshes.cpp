/*
 * Builds the unit meshes as vertex and 16-bit index lists in memory, without any GL call. The
 * shape builders append vertices through Vertex, which hands back their indices, and pass those to
 * Triangle or Quad, which append the faces. Triangle settles the winding from the vertex normals,
 * so a builder must get its normals right but may list a triangle's corners in either direction.
 * Faces that meet at a hard edge have vertices of their own, since a vertex holds a single normal.
 */
#include "engine/render/gl/GlMeshes.h"

#include <cmath>

#include "engine/math/Vec3.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

Vec3 PositionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

// Adds a triangle turned so that its face normal agrees with its vertices' normals.
void Triangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
  const MeshVertex& va = m.vertices[a];
  Vec3 face = Vec3::Cross(PositionOf(m.vertices[b]) - PositionOf(va),
                          PositionOf(m.vertices[c]) - PositionOf(va));
  Vec3 normal{va.nx + m.vertices[b].nx + m.vertices[c].nx,
              va.ny + m.vertices[b].ny + m.vertices[c].ny,
              va.nz + m.vertices[b].nz + m.vertices[c].nz};
  // Capsule halves meet at the equator with equal positions: use the stretched shape there.
  if (face.SqrLength() < 1e-12f) {
    Vec3 pa = PositionOf(va) + Vec3{0, va.end, 0};
    Vec3 pb = PositionOf(m.vertices[b]) + Vec3{0, m.vertices[b].end, 0};
    Vec3 pc = PositionOf(m.vertices[c]) + Vec3{0, m.vertices[c].end, 0};
    face = Vec3::Cross(pb - pa, pc - pa);
  }
  // A face normal of (0, -1, 0) against vertex normals summing to (0, 3, 0) gives -3, so b and c
  // change places. They are copies, so the caller's indices stay as they were.
  if (Vec3::Dot(face, normal) < 0.0f) std::swap(b, c);
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// The corners must go round the edge, in either direction: the split runs from a to c, and corners
// given crosswise would make overlapping triangles.
void Quad(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  Triangle(m, a, b, c);
  Triangle(m, a, c, d);
}

// Returns a 16-bit index, so a mesh can hold at most 65536 vertices.
uint16_t Vertex(MeshData& m, Vec3 p, Vec3 n, float end = 0.0f) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, end});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

MeshData Box() {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes across the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // For n = (1, 0, 0), u is (0, 1, 0) and v comes out as (0, 0, 1).
    Vec3 v = Vec3::Cross(n, u);
    Vec3 c = n * 0.5f;
    uint16_t a = Vertex(m, c - u * 0.5f - v * 0.5f, n);
    uint16_t b = Vertex(m, c + u * 0.5f - v * 0.5f, n);
    uint16_t d = Vertex(m, c + u * 0.5f + v * 0.5f, n);
    uint16_t e = Vertex(m, c - u * 0.5f + v * 0.5f, n);
    Quad(m, a, b, d, e);
  }
  return m;
}

// Makes 2 * (kHalfStacks + 1) rings of kSlices + 1 vertices; 20 and 6 give 14 rings of 21. The
// last vertex of a ring repeats the first one's place, so no index has to wrap. The band between
// the two equator rings has no height until the shader stretches it into a capsule's wall.
MeshData Sphere(int kSlices, int kHalfStacks) {
  MeshData m;
  // Rings from the north pole to the south; the equator twice, once for each half.
  int rings = 0;
  for (int half = 0; half < 2; ++half) {
    float end = half == 0 ? 1.0f : -1.0f;
    for (int s = 0; s <= kHalfStacks; ++s) {
      float lat = half == 0 ? kPi * 0.5f * (1.0f - static_cast<float>(s) / kHalfStacks)
                            : -kPi * 0.5f * static_cast<float>(s) / kHalfStacks;
      for (int i = 0; i <= kSlices; ++i) {
        float lon = 2.0f * kPi * static_cast<float>(i) / kSlices;
        Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        Vertex(m, n, n, end);
      }
      ++rings;
    }
  }
  for (int r = 0; r + 1 < rings; ++r) {
    for (int i = 0; i < kSlices; ++i) {
      auto at = [&](int ring, int slice) {
        return static_cast<uint16_t>(ring * (kSlices + 1) + slice);
      };
      uint16_t a = at(r, i), b = at(r, i + 1), c = at(r + 1, i + 1), d = at(r + 1, i);
      if (r == 0) {
        Triangle(m, a, c, d);  // the pole: one triangle per slice
      } else if (r + 2 == rings) {
        // At the south pole c and d share a place, so a triangle using both would have no area.
        Triangle(m, a, b, d);
      } else {
        Quad(m, a, b, c, d);
      }
    }
  }
  return m;
}

MeshData Cylinder() {
  MeshData m;
  constexpr int kSlices = 24;
  for (int i = 0; i <= kSlices; ++i) {
    float lon = 2.0f * kPi * static_cast<float>(i) / kSlices;
    Vec3 n{std::sin(lon), 0, std::cos(lon)};
    Vertex(m, n + Vec3{0, 0.5f, 0}, n);
    Vertex(m, n + Vec3{0, -0.5f, 0}, n);
  }
  for (int i = 0; i < kSlices; ++i) {
    // Side vertices lie in pairs, top at 2i and bottom at 2i + 1, so slice 3 joins 6, 8, 9 and 7.
    auto top = static_cast<uint16_t>(i * 2);
    Quad(m, top, static_cast<uint16_t>(top + 2), static_cast<uint16_t>(top + 3),
         static_cast<uint16_t>(top + 1));
  }
  for (float side : {1.0f, -1.0f}) {
    Vec3 n{0, side, 0};
    uint16_t center = Vertex(m, {0, 0.5f * side, 0}, n);
    uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int i = 0; i <= kSlices; ++i) {
      float lon = 2.0f * kPi * static_cast<float>(i) / kSlices;
      Vertex(m, {std::sin(lon), 0.5f * side, std::cos(lon)}, n);
    }
    for (int i = 0; i < kSlices; ++i) {
      Triangle(m, center, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1));
    }
  }
  return m;
}

}  // namespace

MeshData BuildMesh(DrawMesh mesh) {
  switch (mesh) {
    case DrawMesh::Box:
      return Box();
    case DrawMesh::Sphere:
      return Sphere(20, 6);
    case DrawMesh::Cylinder:
    case DrawMesh::kCount:
      break;
  }
  return Cylinder();
}

MeshData BuildCoarseSphere() { return Sphere(10, 3); }

MeshData BuildGroundQuad() {
  MeshData m;
  Vec3 up{0, 1, 0};
  uint16_t a = Vertex(m, {-1, 0, -1}, up), b = Vertex(m, {1, 0, -1}, up);
  uint16_t c = Vertex(m, {1, 0, 1}, up), d = Vertex(m, {-1, 0, 1}, up);
  Quad(m, a, b, c, d);
  return m;
}

}  // namespace engine
