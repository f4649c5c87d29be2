#pragma once
// Backend side of the physics world: included by PhysicsMoves.cpp and its test only.
#include <btBulletCollisionCommon.h>

namespace engine {

/// Whether Bullet's continuous convex cast (btContinuousConvexCollision::calcTimeOfImpact) of
/// `part` moving from `from` to `to` without turning, against `other` resting at `placement`,
/// with `allowedPenetration`, is sure to report no impact. That cast only reports an impact
/// where its closest-point query finds the two less than 1 mm minus `allowedPenetration` apart,
/// and that query never finds two convex shapes nearer than they are. So a plane between the
/// swept part and the other shape, or an overlap along its normal too shallow to reach that
/// depth, proves the cast empty, and it need not run: its answer is the same, bit for bit.
///
/// The bound allows for the cast's own interpolation, which may turn a shape whose rotation
/// does not change by up to a milliradian (an identity rotation stays exact), and for
/// rounding. Boxes, spheres and capsules only; for any other shape the answer is false.
bool SweepCannotHit(const btConvexShape& part, const btTransform& from, const btTransform& to,
                    const btConvexShape& other, const btTransform& placement,
                    float allowedPenetration);

}  // namespace engine
