#include "engine/physics/SweepReach.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr btScalar kCastGap = 0.001f;  // the cast stops once the shapes are this close [Units: m]
// A shape that keeps its rotation may still turn this much over the cast's interpolation: the
// rotation between two equal placements is read back from a product of matrices, a rounding
// step away from the identity (2 acos of the largest float below 1 is 0.7 mrad). [Units: rad]
constexpr btScalar kTurn = 0.002f;
constexpr btScalar kRound = 1e-3f;          // rounding of the query and of this bound [Units: m]
constexpr btScalar kRoundPerMetre = 4e-6f;  // and more of it far from the origin
// The two shapes' cores (the shapes less their rounding margins) stay this far apart, so the
// query measures them by their closest points and never as a penetration. [Units: m]
constexpr btScalar kCoreGap = 0.01f;

struct Solid {
  enum class Kind { None, Box, Sphere, Capsule } kind = Kind::None;
  btVector3 half{0, 0, 0};  // box, margin included
  btScalar radius = 0;      // sphere and capsule
  btScalar halfHeight = 0;  // capsule: half its segment
  int axis = 1;             // capsule
};

Solid Describe(const btConvexShape& s) {
  Solid d;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      d.kind = Solid::Kind::Box;
      d.half = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      d.kind = Solid::Kind::Sphere;
      d.radius = static_cast<const btSphereShape&>(s).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(s);
      d.kind = Solid::Kind::Capsule;
      d.radius = c.getRadius();
      d.halfHeight = c.getHalfHeight();
      d.axis = c.getUpAxis();
      break;
    }
    default:
      break;
  }
  return d;
}

// The farthest any point of the shape reaches along unit `n`, placed at `t`.
btScalar Support(const Solid& s, const btTransform& t, const btVector3& n) {
  btScalar at = t.getOrigin().dot(n);
  btVector3 local = n * t.getBasis();  // n in the shape's frame
  switch (s.kind) {
    case Solid::Kind::Box:
      return at + std::fabs(local.x()) * s.half.x() + std::fabs(local.y()) * s.half.y() +
             std::fabs(local.z()) * s.half.z();
    case Solid::Kind::Sphere:
      return at + s.radius;
    case Solid::Kind::Capsule:
      return at + std::fabs(local[s.axis]) * s.halfHeight + s.radius;
    case Solid::Kind::None:
      break;
  }
  return at;
}

// How far the shape reaches from its frame's origin.
btScalar Reach(const Solid& s) {
  switch (s.kind) {
    case Solid::Kind::Box:
      return s.half.length();
    case Solid::Kind::Sphere:
      return s.radius;
    case Solid::Kind::Capsule:
      return s.halfHeight + s.radius;
    case Solid::Kind::None:
      break;
  }
  return 0;
}

}  // namespace

bool SweepCannotHit(const btConvexShape& part, const btTransform& from, const btTransform& to,
                    const btConvexShape& other, const btTransform& placement,
                    float allowedPenetration) {
  Solid a = Describe(part);
  Solid b = Describe(other);
  if (a.kind == Solid::Kind::None || b.kind == Solid::Kind::None) return false;
  if (!(from.getBasis() == to.getBasis())) return false;
  const btVector3& start = from.getOrigin();
  const btVector3& still = placement.getOrigin();
  btVector3 move = to.getOrigin() - start;
  btScalar reach = Reach(a);

  // How far the cast's own placements may stray from the straight move, plus rounding.
  btScalar slack = kRound + kRoundPerMetre * (start.length() + move.length() + still.length() +
                                              reach + Reach(b));
  const btMatrix3x3& identity = btMatrix3x3::getIdentity();
  if (!(from.getBasis() == identity)) slack += kTurn * reach;
  // The other shape turns about its own origin: the part's points near it move by the turn
  // times their distance from that origin.
  if (!(placement.getBasis() == identity)) {
    slack += kTurn * ((start - still).length() + move.length() + reach);
  }
  // The cast reports an impact only where it measures the shapes closer than this.
  btScalar deepest = kCastGap - allowedPenetration;
  btScalar margins = part.getMargin() + other.getMargin();

  // Along unit `n` (from the other shape towards the part): the gap between the nearest point
  // of the swept part and the farthest point of the other shape. The shapes are at least
  // that far apart (or overlap at most that deep) everywhere along the move.
  auto provesApart = [&](const btVector3& n) {
    btScalar near = -Support(a, from, -n) + std::min(btScalar(0), move.dot(n));
    btScalar gap = near - Support(b, placement, n) - slack;
    return gap > deepest && gap + margins > kCoreGap;
  };
  btVector3 between = start + move * btScalar(0.5) - still;
  if (b.kind == Solid::Kind::Box) {
    // The box's faces, the one the part is farthest outside first.
    const btMatrix3x3& basis = placement.getBasis();
    btScalar outside[3];
    int order[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k) outside[k] = std::fabs(basis.getColumn(k).dot(between)) - b.half[k];
    std::sort(order, order + 3, [&](int x, int y) { return outside[x] > outside[y]; });
    for (int k : order) {
      btVector3 face = basis.getColumn(k);
      if (face.dot(between) < 0) face = -face;
      if (provesApart(face)) return true;
    }
  }
  btScalar length = between.length();
  return length > btScalar(1e-6) && provesApart(between / length);
}

}  // namespace engine
