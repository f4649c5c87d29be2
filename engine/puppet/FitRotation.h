#pragma once
#include <span>

#include "engine/math/Quat.h"

namespace engine {

/// The rotation R that best turns each vector of `from` onto the vector of `to` at the same
/// index (the one that maximises the sum of to[i] . R from[i]). Iterates from `guess`: from a
/// guess within a quarter turn it converges in a few steps, so a caller that keeps last step's
/// answer needs one or two; from farther it may take many. Vectors that leave an axis open
/// (all parallel, or none) keep that part of `guess`.
Quat FitRotation(std::span<const Vec3> from, std::span<const Vec3> to, Quat guess,
                 int iterations = 6);

}  // namespace engine
