/*
 * Checks RayShapeTest against a table of rays whose results are known in advance, for boxes,
 * spheres and capsules centred on the origin. Small builders fill a RayShape for each row, and a
 * single loop casts the row's ray and compares the outcome. The rows also fix the edge rules: a
 * ray that starts inside a shape or on a box's face, or has a zero direction, reports no hit.
 */
#include "engine/physics/RayShapes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Extents are measured from the centre, so {1, 1, 1} spans -1 to 1 on each axis and a ray from x =
// -3 along +x travels 2 to the face.
RayShape Box(Vec3 half) {
  RayShape s;
  s.kind = RayShape::Kind::Box;
  s.halfExtents = half;
  return s;
}
RayShape Sphere(float r) {
  RayShape s;
  s.kind = RayShape::Kind::Sphere;
  s.radius = r;
  return s;
}
// halfSegment leaves out the round caps: with 1 and r 0.5 the tip lies 1.5 from the centre. A ray
// coming down 0.3 off the axis meets the cap sqrt(0.25 - 0.09) = 0.4 above the cap's centre at y =
// 1, so from y = 5 it travels 3.6.
RayShape Capsule(int axis, float halfSegment, float r) {
  RayShape s;
  s.kind = RayShape::Kind::Capsule;
  s.axis = axis;
  s.halfSegment = halfSegment;
  s.radius = r;
  return s;
}

// distance and normal count only when hit is true; rows that miss fill them with zeros that are
// not compared.
struct Case {
  const char* name;
  RayShape shape;
  Vec3 origin, dir;
  float maxDistance;
  bool hit;
  float distance;
  Vec3 normal;
};

// Hits worked out by hand; the unit box is 2 m across, the capsule stands 3 m tall.
const Case kCases[] = {
    {"box face", Box({1, 1, 1}), {-3, 0, 0}, {1, 0, 0}, 10, true, 2, {-1, 0, 0}},
    {"box top", Box({1, 1, 1}), {0.5f, 2, 0}, {0, -1, 0}, 10, true, 1, {0, 1, 0}},
    // Enters the x slab first (t 3.33) but the box only at the y face (t 3.75).
    {"box slanted", Box({1, 1, 1}), {-3, -4, 0}, {0.6f, 0.8f, 0}, 10, true, 3.75f, {0, -1, 0}},
    {"box from inside", Box({1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"box from its face", Box({1, 1, 1}), {-1, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"box parallel inside slab",
     Box({1, 1, 1}),
     {-3, 0.99f, 0},
     {1, 0, 0},
     10,
     true,
     2,
     {-1, 0, 0}},
    {"box parallel outside slab", Box({1, 1, 1}), {-3, 1.01f, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"box too far", Box({1, 1, 1}), {-3, 0, 0}, {1, 0, 0}, 1.9f, false, 0, {}},
    {"box behind", Box({1, 1, 1}), {-3, 0, 0}, {-1, 0, 0}, 10, false, 0, {}},
    {"box zero direction", Box({1, 1, 1}), {-3, 0, 0}, {0, 0, 0}, 10, false, 0, {}},
    {"sphere centre", Sphere(1), {0, 0, -5}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
    {"sphere off centre", Sphere(1), {0.6f, 0, -5}, {0, 0, 1}, 10, true, 4.2f, {0.6f, 0, -0.8f}},
    {"sphere miss", Sphere(1), {1.1f, 0, -5}, {0, 0, 1}, 10, false, 0, {}},
    {"sphere from inside", Sphere(1), {0, 0.5f, 0}, {0, 0, 1}, 10, false, 0, {}},
    {"sphere zero direction", Sphere(1), {0, 0, -5}, {0, 0, 0}, 10, false, 0, {}},
    {"capsule side", Capsule(1, 1, 0.5f), {-3, 0.5f, 0}, {1, 0, 0}, 10, true, 2.5f, {-1, 0, 0}},
    {"capsule cap top", Capsule(1, 1, 0.5f), {0, 5, 0}, {0, -1, 0}, 10, true, 3.5f, {0, 1, 0}},
    {"capsule cap off axis",
     Capsule(1, 1, 0.5f),
     {0.3f, 5, 0},
     {0, -1, 0},
     10,
     true,
     3.6f,
     {0.6f, 0.8f, 0}},
    {"capsule cap from the side",
     Capsule(1, 1, 0.5f),
     {-3, 1.3f, 0},
     {1, 0, 0},
     10,
     true,
     2.6f,
     {-0.8f, 0.6f, 0}},
    {"capsule past the cap", Capsule(1, 1, 0.5f), {-3, 1.6f, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"capsule from inside", Capsule(1, 1, 0.5f), {0, 1.2f, 0}, {1, 0, 0}, 10, false, 0, {}},
    {"capsule x side", Capsule(0, 1, 0.5f), {0.8f, 0, -3}, {0, 0, 1}, 10, true, 2.5f, {0, 0, -1}},
    {"capsule x along axis",
     Capsule(0, 1, 0.5f),
     {-5, 0, 0},
     {1, 0, 0},
     10,
     true,
     3.5f,
     {-1, 0, 0}},
    {"capsule zero direction", Capsule(1, 1, 0.5f), {-3, 0, 0}, {0, 0, 0}, 10, false, 0, {}},
};

TEST(RayShapes, HandWorkedHits) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ShapeHit hit;
    // No row expects a negative distance, so a reported hit that leaves this field unwritten fails
    // the check below.
    hit.distance = -1.0f;
    bool got = RayShapeTest(c.shape, c.origin, c.dir, c.maxDistance, hit);
    // A wrong verdict ends the whole test here, so later rows do not run.
    ASSERT_EQ(got, c.hit);
    if (!c.hit) continue;
    // The tolerance absorbs float rounding, as inputs like 0.6f and 0.8f are not exact.
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
  }
}

}  // namespace
