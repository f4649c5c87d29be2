#pragma once
#include <limits>
#include <string>
#include <type_traits>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

/// The numbers a designer field may hold, declared with the field's registration: a value
/// outside them is refused when the template is parsed, with the same words as every other
/// content error. Speeds of zero, stopping distances longer than an arena or a speed that
/// turns positions into infinity are caught here instead of playing a match that never ends.
struct FieldLimit {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  /// The minimum itself is not allowed (a length "above 0").
  bool minExcluded = false;

  /// min <= v <= max.
  static constexpr FieldLimit Between(double min, double max) { return {min, max, false}; }
  /// v >= min.
  static constexpr FieldLimit AtLeast(double min) {
    return {min, std::numeric_limits<double>::infinity(), false};
  }
  /// min < v (<= max).
  static constexpr FieldLimit Above(double min,
                                    double max = std::numeric_limits<double>::infinity()) {
    return {min, max, true};
  }

  bool Allows(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
  /// "a number from 0.1 to 40", "a number above 0", ...
  std::string Words() const;
  /// True when `v` is allowed; else false with `error` saying what was expected and found.
  bool Check(double v, std::string& error) const;
};

namespace fieldlimit {

/// Checks every number a field holds: the number itself (an enum's row number), or each
/// element of a vector.
template <typename M>
requires std::is_arithmetic_v<M> || std::is_enum_v<M>
bool Check(const M& value, const FieldLimit& limit, std::string& error) {
  return limit.Check(static_cast<double>(value), error);
}
bool Check(const Vec2& value, const FieldLimit& limit, std::string& error);
bool Check(const Vec3& value, const FieldLimit& limit, std::string& error);

}  // namespace fieldlimit
}  // namespace engine
